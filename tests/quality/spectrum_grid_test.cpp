// Spectra of other files on the engine's 5 nm grid: linear between points, ends held.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quality/spectrum_grid.h"

namespace orvane {
namespace {

// Checks the pair of functions that bring a spectrum given as first wavelength, step and values
// onto the engine's grid. SpectrumProblem answers with an empty text when the input can be used,
// and ToEngineGrid then resamples it.
TEST(SpectrumGrid, LinearBetweenPointsAndEndValuesHeld) {
  std::vector<double> values;  // 400, 410, ..., 700 nm: v = nm / 1000
  for (int nm = 400; nm <= 700; nm += 10) values.push_back(nm / 1000.0);
  ASSERT_EQ(SpectrumProblem(400, 10, values), "");
  const EngineSpectrum s = ToEngineGrid(400, 10, values);
  auto at = [&](int nm) { return s[(nm - kEngineFirstNm) / kEngineStepNm]; };
  EXPECT_DOUBLE_EQ(at(380), 0.4);
  EXPECT_DOUBLE_EQ(at(395), 0.4);
  EXPECT_DOUBLE_EQ(at(400), 0.4);
  // 405 nm lies halfway between 0.40 at 400 nm and 0.41 at 410 nm, which gives 0.405.
  EXPECT_DOUBLE_EQ(at(405), 0.405);
  EXPECT_DOUBLE_EQ(at(555), 0.555);
  EXPECT_DOUBLE_EQ(at(700), 0.7);
  EXPECT_DOUBLE_EQ(at(780), 0.7);
}

TEST(SpectrumGrid, TheEngineGridItselfIsTakenAsItIs) {
  std::vector<double> values(kEngineBands);
  for (int i = 0; i < kEngineBands; ++i) values[i] = std::sin(i * 0.37) * 0.3 + 0.5;
  const EngineSpectrum s = ToEngineGrid(kEngineFirstNm, kEngineStepNm, values);
  // Exact equality, with no tolerance: on matching points the interpolation must not disturb a
  // single bit.
  for (int i = 0; i < kEngineBands; ++i) EXPECT_EQ(s[i], values[i]) << i;
}

TEST(SpectrumGrid, WhatIsRefused) {
  const std::vector<double> ten(31, 0.5);
  const std::vector<double> nan = {0.5, std::nan(""), 0.5};
  const std::vector<double> tooMany(kMaxSpectralValues + 1, 0.5);
  const struct {
    double first, step;
    const std::vector<double>* values;
  } refused[] = {{400, 0, &ten},    {400, 25, &ten},    {400, 2.5, &ten},  {-10, 10, &ten},  {std::nan(""), 10, &ten},
                 {800, 10, &ten},   {0, 10, &ten},      {400, 10, &nan},   {300, 1, &tooMany}};
  // With 31 values in steps of 10, a start at 0 nm ends at 300 nm, and a start at 800 nm has
  // nothing below that.
  for (const auto& r : refused) EXPECT_NE(SpectrumProblem(r.first, r.step, *r.values), "") << r.first << " " << r.step;
  EXPECT_EQ(SpectrumProblem(380, 20, std::vector<double>(21, 0.5)), "");
  // 441 values at 1 nm run from 360 to 800 nm.
  EXPECT_EQ(SpectrumProblem(360, 1, std::vector<double>(441, 0.5)), "");
}

}  // namespace
}  // namespace orvane
