// Spectral data: decoding one "meas" reply into a record with its joined spectrum, the colour
// of a stored sample with the set-up loaded once, loading the set-up from the wavelength files,
// and the colour difference of one pair.
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/text_io.h"
#include "spectral/spectral.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// A plausible channel: dark near 1000 counts, white a broad hump, the sample a fraction of it.
PixelInts Curve(double peak, double fraction, int offset) {
  PixelInts a;
  for (int i = 0; i < PixelCount; ++i) {
    double hump = std::exp(-std::pow((i - 128.0) / 90.0, 2));
    a[i] = static_cast<int32_t>(1000 + offset + fraction * peak * hump);
  }
  return a;
}

std::string MeasReply() {
  std::string text = "2024/05/06 07:08:096666 8000";
  const PixelInts blocks[] = {Curve(40000, 0.4, 3),  Curve(40000, 1.0, 0), Curve(0, 0, 0),
                              Curve(50000, 0.55, 5), Curve(50000, 1.0, 0), Curve(0, 0, 2)};
  for (const PixelInts& block : blocks) {
    for (int32_t v : block) AppendFormatC(text, "%04X", static_cast<unsigned>(v));
    text += "OK";
  }
  return text;
}

void BM_DecodeMeasurementReply(benchmark::State& state) {
  const std::string reply = MeasReply();
  SpectralSetup setup;
  setup.nirWavelengths = DefaultNirWavelengths();
  setup.visWavelengths = DefaultVisWavelengths();
  ChooseJoinIndices(setup.nirWavelengths, setup.visWavelengths, setup.visJoinIndex,
                    setup.nirJoinIndex);
  const DeviceReference reference;
  const DecodeContext context{setup, reference};
  std::vector<SampleRecord> received;
  for (auto _ : state) {
    received.clear();
    DecodeMeasurementReply(reply, context, received);
    benchmark::DoNotOptimize(received.data());
  }
  if (received.size() != 1 || received[0].joinedWavelength.size() != 390) {
    state.SkipWithError("reply did not decode into one joined record");
  }
}
BENCHMARK(BM_DecodeMeasurementReply);

// The set-up is loaded once (as the window does at start); each colour reads no file.
void BM_ComputeColourOwnWithSetup(benchmark::State& state) {
  TempFolder folder;
  WriteWavelengthFile(folder.path(), kVisChannelName, "SN-0042", DefaultVisWavelengths());
  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  SampleRecord record;
  record.vis.signal = Curve(50000, 0.55, 5);
  record.vis.white = Curve(50000, 1.0, 0);
  record.vis.dark = Curve(0, 0, 2);
  ComputeBandValues(record, setup.bandPixel, setup.bandTables);
  for (auto _ : state) {
    ComputeColourOwn(record, setup.bandTables);
    benchmark::DoNotOptimize(record.lStar);
  }
}
BENCHMARK(BM_ComputeColourOwnWithSetup);

// Loading the set-up from both wavelength files: once at start and after each connection.
void BM_LoadSpectralSetup(benchmark::State& state) {
  TempFolder folder;
  WriteWavelengthFile(folder.path(), kNirChannelName, "SN-0042", DefaultNirWavelengths());
  WriteWavelengthFile(folder.path(), kVisChannelName, "SN-0042", DefaultVisWavelengths());
  for (auto _ : state) {
    SpectralSetup setup = LoadSpectralSetup(folder.path());
    benchmark::DoNotOptimize(setup.bandTables);
  }
}
BENCHMARK(BM_LoadSpectralSetup);

// All seven differences of one pair (ΔE00 is the costly part), the pair varied a little so
// the work cannot be hoisted out of the loop.
void BM_ColourDifferenceOnePair(benchmark::State& state) {
  LabValues reference{50.0, 2.6772, -79.7751};
  const LabValues sample{50.0, 0.0, -82.7485};
  for (auto _ : state) {
    benchmark::DoNotOptimize(reference);
    ColourDifference d = ComputeColourDifference(reference, sample);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ColourDifferenceOnePair);

}  // namespace
}  // namespace orvane
