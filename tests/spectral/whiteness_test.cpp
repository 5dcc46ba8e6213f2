// CIE whiteness and tint, the formula's range at its edges, and ASTM E313 yellowness.
#include "spectral/whiteness.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// X, Y, Z of luminance Y whose chromaticity lies dx, dy below the D65 white's.
Tristimulus OffWhite(Observer observer, double y, double dx, double dy) {
  // The offsets are subtracted, so a positive dx or dy means a chromaticity below the white point.
  const Chromaticity white = ChromaticityOf(WhitePointOf({Illuminant::D65, observer}));
  const double cx = white.x - dx, cy = white.y - dy;
  // As y is Y / (X + Y + Z), dividing Y by it gives the sum; X is then x times the sum, and Z is
  // what remains.
  const double sum = y / cy;
  return {cx * sum, y, sum - cx * sum - y};
}

TEST(Whiteness, FromTheChromaticityOffsetsForEachObserver) {
  const struct {
    Observer observer;
    // The rows follow W = Y + 800 dx + 1700 dy and, for 10°, T = 900 dx - 650 dy. For Y 85 and dy
    // 0.002 this gives 85 + 3.4 = 88.4 and -1.3.
    double y, dx, dy, whiteness, tint;
  } cases[] = {
      {Observer::Deg10, 90, 0, 0, 90, 0},
      {Observer::Deg10, 90, 0.001, 0, 90.8, 0.9},
      {Observer::Deg2, 90, 0.001, 0, 90.8, 1.0},  // 1000 instead of 900 for the 2° observer
      {Observer::Deg10, 85, 0, 0.002, 88.4, -1.3},
      {Observer::Deg2, 85, -0.001, 0.002, 87.6, -2.3},
  };
  for (const auto& c : cases) {
    const WhitenessValues w = WhitenessOfXyz(OffWhite(c.observer, c.y, c.dx, c.dy), c.observer);
    EXPECT_NEAR(w.whiteness, c.whiteness, 1e-9);
    EXPECT_NEAR(w.tint, c.tint, 1e-9);
    EXPECT_TRUE(w.inRange);
  }
}

TEST(Whiteness, RangeOfTheFormulaAtItsEdges) {
  // Values exactly on a limit are out of range, so each limit is tried on it and 0.001 inside.
  const struct {
    double whiteness, tint, y;
    bool inRange;
  } cases[] = {
      {40, 0, 90, false},       {40.001, 0, 90, true},      // W > 40
      {170, 0, 90, false},      {169.999, 0, 90, true},     // W < 5Y − 280 = 170
      {100, -4, 90, false},     {100, -3.999, 90, true},    // Tw > −4
      {100, 2, 90, false},      {100, 1.999, 90, true},     // Tw < 2
      {60, 0, 60, false},                                   // 5·60 − 280 = 20: a mid grey is no white
  };
  for (const auto& c : cases)
    EXPECT_EQ(InWhitenessRange(c.whiteness, c.tint, c.y), c.inRange) << c.whiteness << " " << c.tint << " " << c.y;

  // A flat spectrum has the chromaticity of the white point, so W equals Y: 60 exceeds the limit
  // of 20, while 90 stays below 170.
  EngineSpectrum grey;
  grey.fill(0.6);
  EXPECT_FALSE(WhitenessOf(grey, Observer::Deg10).inRange);
  EngineSpectrum white;
  white.fill(0.9);
  const WhitenessValues w = WhitenessOf(white, Observer::Deg10);
  EXPECT_NEAR(w.whiteness, 90, 1e-9);
  EXPECT_TRUE(w.inRange);
}

TEST(Yellowness, NearZeroForThePerfectReflectorWithTheCoefficientsOfItsCondition) {
  for (const char* name : {"D65/2", "D65/10", "C/2", "C/10"}) {
    const ColourCondition c = *ParseCondition(name);
    const std::optional<double> yi = YellownessE313(WhitePointOf(c), c);
    ASSERT_TRUE(yi) << name;
    EXPECT_NEAR(*yi, 0.0, 0.05) << name;
  }
  // Illuminant A has no coefficients here, so the result is empty, not a number.
  EXPECT_EQ(YellownessE313({95, 100, 108}, *ParseCondition("A/10")), std::nullopt);
  EngineSpectrum yellowish;
  // The first 20 bands reflect less than the rest, which must read as clearly yellow.
  for (int i = 0; i < kEngineBands; ++i) yellowish[i] = i < 20 ? 0.6 : 0.9;
  EXPECT_GT(WhitenessOf(yellowish, Observer::Deg10).yellowness, 5);
}

}  // namespace
}  // namespace orvane
