// The calibration memory read byte by byte ("fram 1 A"): the replies with their "OK" markers
// removed are joined and decoded into both wavelength tables, which then choose the joining
// pixels and the colour bands as they do after a connection.
// Input: the replies, each a 16-bit length and its bytes.
#include "device/command_engine.h"
#include "fuzz/fuzz_input.h"
#include "spectral/band_tables.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  std::string collected;
  while (!input.empty()) collected += RemoveOkMarkers(input.Counted());
  PixelFloats nir{}, vis{};
  DecodeWavelengthCalibration(collected, nir, vis);
  int32_t visJoin = 0, nirJoin = 0;
  ChooseJoinIndices(nir, vis, visJoin, nirJoin);
  if (visJoin < 0 || visJoin >= PixelCount || nirJoin < 0 || nirJoin >= PixelCount) std::abort();
  const std::vector<double> visValues(vis.begin(), vis.end());
  const BandInts bandPixel = BandPixelsFor(visValues);
  BandTablesForWavelengths(visValues, bandPixel);
  return 0;
}
