// The colour engine: one condition's X, Y, Z from a sample's joined spectrum, all 16 conditions
// for 10,000 samples, and `orvane-cli lab` on 10,000 sample files with 4 conditions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "spectral/colour_engine.h"
#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

constexpr int kSamples = 10000;
constexpr int kDistinctSamples = 64;  // cycled, so that no sum is the same twice in a row

// Samples with 390-point joined spectra of different shapes.
std::vector<SampleRecord> Samples(int count) {
  std::vector<SampleRecord> samples;
  for (int n = 0; n < count; ++n) {
    SampleRecord s = testing::MakeSample("Sample" + std::to_string(n + 1));
    for (size_t i = 0; i < s.joinedReflectance.size(); ++i)
      s.joinedReflectance[i] *= 0.5f + 0.5f * static_cast<float>((n * 7 + i * (n % 5 + 1)) % 97) / 97;
    samples.push_back(std::move(s));
  }
  return samples;
}

void BM_OneConditionXyzFromJoinedSpectrum(benchmark::State& state) {
  const std::vector<SampleRecord> samples = Samples(kDistinctSamples);
  const ColourCondition condition{Illuminant::F11, Observer::Deg10};
  size_t n = 0;
  for (auto _ : state) {
    const Tristimulus xyz = TristimulusOf(EngineSpectrumOf(samples[n++ % samples.size()]), condition);
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_OneConditionXyzFromJoinedSpectrum);

void BM_OneConditionXyzFromEngineSpectrum(benchmark::State& state) {
  const EngineSpectrum spectrum = EngineSpectrumOf(Samples(1)[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    const Tristimulus xyz = TristimulusOf(spectrum, {});
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_OneConditionXyzFromEngineSpectrum);

// Each sample's spectrum once, then X, Y, Z and L*a*b* under all 16 conditions.
void BM_AllConditionsFor10000Samples(benchmark::State& state) {
  const std::vector<SampleRecord> samples = Samples(kDistinctSamples);
  for (auto _ : state) {
    double sum = 0;
    for (int n = 0; n < kSamples; ++n) {
      const EngineSpectrum spectrum = EngineSpectrumOf(samples[n % kDistinctSamples]);
      for (ColourCondition c : AllConditions()) sum += ColourUnder(spectrum, c).lab.l;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_AllConditionsFor10000Samples)->Unit(benchmark::kMillisecond);

// The whole command as a script runs it: 10,000 files read, checked and computed, 40,000
// lines written (to a file in the same temporary folder).
void BM_CliLab10000FilesFourConditions(benchmark::State& state) {
  TempFolder folder;
  for (const SampleRecord& s : Samples(kSamples)) {
    if (WriteSampleFile(s, folder.path() / "samples") != 0) {
      state.SkipWithError("cannot write the sample files");
      return;
    }
  }
  const std::string command = "cd '" + folder.path().string() + "' && '" ORVANE_BUILD_DIR
                              "/orvane-cli' lab --condition D65/10 --condition D50/2 --condition A/10 "
                              "--condition F11/10 samples/*.csv >out.txt";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("orvane-cli lab failed");
      return;
    }
  }
}
BENCHMARK(BM_CliLab10000FilesFourConditions)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace orvane
