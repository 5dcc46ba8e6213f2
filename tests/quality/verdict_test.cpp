// The verdict rules on each kind of limit: at the bound passes, just inside passes, just
// outside fails (or warns, for the warning fraction); the worst verdict wins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quality/verdict.h"

namespace orvane {
namespace {

// Feeds hand-made differences to the verdict functions: ConditionVerdict judges ΔE and the
// component ranges of one condition, MetamerismVerdict judges the index, and OverallVerdict
// reduces a list to one result. Bounds are probed at the value itself and at this small distance
// to either side, which is far larger than double rounding near 1 and so gives a distinct number.
constexpr double kJust = 1e-9;

// The components and deltaE are chosen independently, not computed from each other, so a row can
// put one limit to the test while the rest stay harmless.
struct Case {
  const char* what;
  ToleranceSet tolerance;
  ColourDifference components;
  double deltaE;
  Verdict expected;
};

ToleranceSet WithRange(std::optional<ComponentRange> ToleranceSet::*member, ComponentRange range) {
  ToleranceSet t;
  t.limit = 2.0;
  t.*member = range;
  return t;
}

// The values need not agree with each other: dC may be set while da and db are zero, since each
// component is judged as given.
ColourDifference Components(double dL, double da, double db, double dC, double dH) {
  ColourDifference d;
  d.dL = dL, d.da = da, d.db = db, d.dC = dC, d.dH = dH;
  return d;
}

TEST(Verdict, EachLimitAtJustBelowAndJustAboveItsBound) {
  ToleranceSet plain;  // ΔE 1.0, warning at 0.8
  // Deliberately lopsided: a check that ignored the sign or swapped the bounds would fail at -0.5,
  // whose magnitude is above 0.3.
  const ComponentRange range{-0.5, 0.3};
  // The NaN row matters because every ordered comparison with NaN is false, so a bare "greater
  // than the limit" check would let it pass.
  std::vector<Case> cases = {
      {"ΔE below the warning", plain, {}, 0.8 - kJust, Verdict::Pass},
      {"ΔE at the warning", plain, {}, 0.8, Verdict::Pass},
      {"ΔE above the warning", plain, {}, 0.8 + kJust, Verdict::Warn},
      {"ΔE just below the limit", plain, {}, 1.0 - kJust, Verdict::Warn},
      {"ΔE at the limit", plain, {}, 1.0, Verdict::Warn},
      {"ΔE above the limit", plain, {}, 1.0 + kJust, Verdict::Fail},
      {"ΔE not a number", plain, {}, std::numeric_limits<double>::quiet_NaN(), Verdict::Fail},
  };
  const std::pair<const char*, std::optional<ComponentRange> ToleranceSet::*> members[] = {
      {"ΔL*", &ToleranceSet::dL}, {"ΔC*ab", &ToleranceSet::dC}, {"ΔH*ab", &ToleranceSet::dH},
      {"Δa*", &ToleranceSet::da}, {"Δb*", &ToleranceSet::db}};
  for (size_t m = 0; m < std::size(members); ++m) {
    const ToleranceSet t = WithRange(members[m].second, range);
    auto at = [&](double v) {
      double values[5] = {0, 0, 0, 0, 0};
      // the order of members: dL, dC, dH, da, db; Components takes dL, da, db, dC, dH
      values[m] = v;
      // For m = 3 the value sits in values[3] and goes out as the second argument, da. Reordering
      // the members table without this call would test the wrong component.
      return Components(values[0], values[3], values[4], values[1], values[2]);
    };
    const struct {
      const char* where;
      double value;
      Verdict verdict;
    } points[] = {{"at the upper bound", range.upper, Verdict::Pass},
                  {"just below the upper bound", range.upper - kJust, Verdict::Pass},
                  {"just above the upper bound", range.upper + kJust, Verdict::Fail},
                  {"at the lower bound", range.lower, Verdict::Pass},
                  {"just above the lower bound", range.lower + kJust, Verdict::Pass},
                  {"just below the lower bound", range.lower - kJust, Verdict::Fail}};
    // Adds six rows for each member, 30 in all, after the seven for ΔE.
    for (const auto& p : points) cases.push_back({members[m].first, t, at(p.value), 0.1, p.verdict});
  }
  for (const Case& c : cases)
    EXPECT_EQ(ConditionVerdict(c.tolerance, c.components, c.deltaE), c.expected)
        << c.what << " value " << c.deltaE << " / " << c.components.dL << "," << c.components.da << ","
        << c.components.db << "," << c.components.dC << "," << c.components.dH;
}

TEST(Verdict, AComponentOutsideFailsEvenWhenDeltaEIsSmall) {
  ToleranceSet t;
  t.dL = ComponentRange{-0.1, 0.1};
  EXPECT_EQ(ConditionVerdict(t, Components(0.2, 0, 0, 0, 0), 0.05), Verdict::Fail);
  // The reverse case: 0.05 is within the range, but a ΔE of 0.9 lies between the warning at 0.8
  // and the limit at 1, so a good component does not lift the warning.
  EXPECT_EQ(ConditionVerdict(t, Components(0.05, 0, 0, 0, 0), 0.9), Verdict::Warn);
}

TEST(Verdict, MetamerismIndexAtJustBelowAndAboveItsLimit) {
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10}};
  EXPECT_EQ(MetamerismVerdict(t, 5.0), Verdict::Pass) << "no limit, no verdict from the index";
  t.metamerismLimit = 0.5;
  // The index has no warning stage: it passes up to and including the limit and fails directly
  // above it.
  EXPECT_EQ(MetamerismVerdict(t, 0.5), Verdict::Pass);
  EXPECT_EQ(MetamerismVerdict(t, 0.5 - kJust), Verdict::Pass);
  EXPECT_EQ(MetamerismVerdict(t, 0.5 + kJust), Verdict::Fail);
}

TEST(Verdict, TheWorstWins) {
  const struct {
    std::vector<Verdict> verdicts;
    Verdict overall;
  } cases[] = {{{}, Verdict::Pass},
               {{Verdict::Pass, Verdict::Pass}, Verdict::Pass},
               {{Verdict::Pass, Verdict::Warn, Verdict::Pass}, Verdict::Warn},
               {{Verdict::Warn, Verdict::Fail, Verdict::Pass}, Verdict::Fail},
               {{Verdict::Fail, Verdict::Warn}, Verdict::Fail}};
  // An empty list passes, and a Fail wins whether it comes first or in the middle, so the result
  // does not depend on order.
  for (const auto& c : cases) EXPECT_EQ(OverallVerdict(c.verdicts), c.overall) << c.verdicts.size();
}

TEST(Verdict, TextsAndWords) {
  // The displayed texts and the plain English words are separate sets, both fixed literally here,
  // so changing either one breaks this test.
  EXPECT_EQ(VerdictText(Verdict::Pass), "合格");
  EXPECT_EQ(VerdictText(Verdict::Warn), "注意");
  EXPECT_EQ(VerdictText(Verdict::Fail), "不合格");
  EXPECT_EQ(VerdictWord(Verdict::Pass), "pass");
  EXPECT_EQ(VerdictWord(Verdict::Warn), "warn");
  EXPECT_EQ(VerdictWord(Verdict::Fail), "fail");
}

}  // namespace
}  // namespace orvane
