// The colour engine's spectrum is the CGATS export's spectrum: one computation, two grids.
#include <gtest/gtest.h>

#include "spectral/colour_engine.h"
#include "store/cgats_export.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

TEST(EngineSpectrum, EqualsTheCgatsSpectrumOnTheirCommonWavelengths) {
  const SampleRecord sample = testing::MakeSample();
  const EngineSpectrum engine = EngineSpectrumOf(sample);
  const CgatsSpectrum cgats = CgatsSpectrumOf(sample);
  static_assert(kCgatsFirstNm == kEngineFirstNm && kCgatsStepNm == 2 * kEngineStepNm);
  for (int i = 0; i < kCgatsBands; ++i)
    EXPECT_DOUBLE_EQ(engine[2 * i] * 100, double{cgats[i]}) << kCgatsFirstNm + i * kCgatsStepNm << " nm";
}

}  // namespace
}  // namespace orvane
