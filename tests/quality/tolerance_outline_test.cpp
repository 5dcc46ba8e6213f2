// The tolerance outline in the a*b* plane: a circle of the limit for ΔE*ab, and for every
// formula each point at the limit.
#include <gtest/gtest.h>

#include <cmath>

#include "quality/tolerance_outline.h"

namespace orvane {
namespace {

// ToleranceOutline returns offsets from the standard in a* and b*, which the tests measure back as
// a plain distance for ΔE*ab and through DeltaE for the other formulas.
TEST(ToleranceOutline, ACircleOfTheLimitForDeltaEab) {
  const std::vector<AbPoint> outline = ToleranceOutline(*ParseFormula("76"), {50, 20, -10}, 2.5, 36);
  ASSERT_EQ(outline.size(), 36u);
  for (const AbPoint& p : outline) EXPECT_NEAR(std::hypot(p.da, p.db), 2.5, 1e-9);
  EXPECT_NEAR(outline[0].da, 2.5, 1e-9);
  // 36 points lie 10 degrees apart, so index 9 is at 90 degrees, on +b*.
  EXPECT_NEAR(outline[9].db, 2.5, 1e-9) << "counter-clockwise from +a*";
}

TEST(ToleranceOutline, EveryFormulasPointsLieAtTheLimit) {
  const LabValues standard{60, 35, 25};
  for (const char* name : {"94g", "94t", "cmc:2:1", "00", "00:2:1:1"}) {
    const DeltaEFormula formula = *ParseFormula(name);
    const std::vector<AbPoint> outline = ToleranceOutline(formula, standard, 1.0);
    ASSERT_EQ(outline.size(), 72u) << name;
    double nearest = 1e9, farthest = 0;
    for (const AbPoint& p : outline) {
      // Lightness is kept equal, so the whole difference comes from a* and b*.
      EXPECT_NEAR(DeltaE(formula, standard, {standard.l, standard.a + p.da, standard.b + p.db}), 1.0, 1e-9) << name;
      nearest = std::min(nearest, std::hypot(p.da, p.db));
      farthest = std::max(farthest, std::hypot(p.da, p.db));
    }
    // The standard's chroma is about 43. With CIE94 graphic-arts weights that gives 1 + 0.045 * 43
    // = 2.94 along chroma against 1 + 0.015 * 43 = 1.65 across it, a ratio near 1.8.
    EXPECT_GT(farthest / nearest, 1.2) << name << ": a chromatic standard's tolerance is longer along its chroma";
  }
  // A limit of zero gives no points at all, not 72 coinciding ones.
  EXPECT_TRUE(ToleranceOutline(DeltaEFormula{}, standard, 0).empty());
}

}  // namespace
}  // namespace orvane
