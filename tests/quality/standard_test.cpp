// Names, the rules of a tolerance set, and its text form (recorded with every evaluation and
// carried in exported files) reading back to the same values.
#include <gtest/gtest.h>

#include "quality/standard.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

// Covers the rules that guard a standard: which names are valid, how a tolerance set is written as
// text and parsed again, and which combinations StandardProblem turns down with a non-empty
// message. FullTolerance supplies a richly filled set to both the text tests and the rule tests,
// so a change to it affects both.
TEST(StandardName, AnyTextButCommasLineBreaksAndControls) {
  // The split literals keep the b out of the hex escape, which would otherwise take it as another
  // digit. U+0085 and U+2028 count as line breaks although they are multi-byte in UTF-8, and the
  // last two byte strings are not valid UTF-8.
  const struct {
    std::string name;
    bool valid;
  } cases[] = {{"Red 1", true},          {"標準 赤-01 (2024)", true}, {"a;b|c\"d'e", true}, {"", false},
               {"a,b", false},           {"a\nb", false},             {"a\rb", false},     {"a\tb", false},
               {"a\x7f" "b", false},     {"a\xc2\x85" "b", false},    {"a\xe2\x80\xa8" "b", false},
               {"\xff\xfe", false},      {"\xc3", false},             {std::string(1025, 'x'), false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidStandardName(c.name), c.valid) << c.name;
}

// Leaves da and db unset, because a set that limits dC or dH may not limit them as well. The three
// conditions also make the metamerism limit permissible, as it needs at least two.
ToleranceSet FullTolerance() {
  ToleranceSet t;
  t.conditions = {ColourCondition{Illuminant::D50, Observer::Deg2}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg10}};
  t.formula = *ParseFormula("cmc:2:1");
  t.limit = 0.1 + 0.2;  // not exactly 0.3: the text must keep every bit
  t.warnFraction = 2.0 / 3.0;
  t.dL = ComponentRange{-0.7, 1e-3};
  t.dC = ComponentRange{-1, 1};
  t.dH = ComponentRange{-0.25, 0.5};
  t.metamerismLimit = 0.45;
  return t;
}

// Compares field by field so that a failure names the field, and exactly, so that a lost bit
// shows. A field added to ToleranceSet needs a line here, or the round trip will not notice its
// loss.
void ExpectSame(const ToleranceSet& a, const ToleranceSet& b) {
  EXPECT_EQ(a.conditions, b.conditions);
  EXPECT_EQ(FormulaName(a.formula), FormulaName(b.formula));
  EXPECT_EQ(a.limit, b.limit);
  EXPECT_EQ(a.warnFraction, b.warnFraction);
  EXPECT_EQ(a.dL, b.dL);
  EXPECT_EQ(a.dC, b.dC);
  EXPECT_EQ(a.dH, b.dH);
  EXPECT_EQ(a.da, b.da);
  EXPECT_EQ(a.db, b.db);
  EXPECT_EQ(a.metamerismLimit, b.metamerismLimit);
}

TEST(ToleranceText, ReadsBackToTheSameValues) {
  for (const ToleranceSet& t : {ToleranceSet{}, FullTolerance()}) {
    const std::optional<ToleranceSet> back = ParseToleranceSet(FormatToleranceSet(t));
    ASSERT_TRUE(back) << FormatToleranceSet(t);
    ExpectSame(*back, t);
  }
  // The a* and b* ranges need a set of their own, as they cannot stand beside the dC and dH of
  // FullTolerance.
  ToleranceSet ab;
  ab.da = ComponentRange{-0.3, 0.3};
  ab.db = ComponentRange{0, 0.6};
  const std::optional<ToleranceSet> back = ParseToleranceSet(FormatToleranceSet(ab));
  ASSERT_TRUE(back);
  ExpectSame(*back, ab);
}

TEST(ToleranceText, DefaultsAreD65Slash10Ciede2000OneAndEightyPercent) {
  // The whole text is compared, so this also fixes the order of the lines and that limits left
  // unset write none.
  EXPECT_EQ(FormatToleranceSet(ToleranceSet{}), "conditions=D65/10\nformula=" + FormulaName(DeltaEFormula{}) +
                                                     "\nlimit=1\nwarn=0.8\n");
}

TEST(ToleranceText, RefusesWhatItCannotReadWhole) {
  // A text that parses; most entries below spoil it in one way, such as a repeated or unknown key,
  // a reversed range, a fourth condition, or a metamerism limit with a single condition.
  const std::string base = "conditions=D65/10\nformula=00\nlimit=1\nwarn=0.8\n";
  for (const std::string& text :
       {std::string("formula=00\nlimit=1\nwarn=0.8\n"), base + "limit=2\n", base + "dZ=0:1\n", base + "dL=1:0\n",
        base + "dL=0:nan\n", base + "mi=x\n", std::string("conditions=D65/10 D99/10\nformula=00\nlimit=1\nwarn=0.8\n"),
        std::string("conditions=D65/10 A/2 C/2 F2/2\nformula=00\nlimit=1\nwarn=0.8\n"), base + "dC=0:1\nda=0:1\n",
        std::string("conditions=D65/10\nformula=00\nlimit=0\nwarn=0.8\n"), base + "mi=0.5\n", std::string("garbage")})
    EXPECT_FALSE(ParseToleranceSet(text)) << text;
}

TEST(StandardRules, WhatAStandardMayNotBe) {
  Standard lab;
  lab.name = "Lab";
  lab.colour.lab = {50, 10, -5};
  lab.colour.labCondition = {Illuminant::D50, Observer::Deg2};
  lab.tolerance.conditions = {lab.colour.labCondition};
  EXPECT_EQ(StandardProblem(lab), "");
  // L*a*b* values hold only for the illuminant and observer they were computed for. Without a
  // spectrum they cannot be recomputed for another, so the tolerance must name just that
  // condition.
  Standard other = lab;
  other.tolerance.conditions = {ColourCondition{}};
  EXPECT_NE(StandardProblem(other), "") << "a L*a*b* standard judged under another condition";
  other.tolerance.conditions = {lab.colour.labCondition, ColourCondition{}};
  EXPECT_NE(StandardProblem(other), "") << "a L*a*b* standard under a second condition";
  Standard badName = lab;
  badName.name = "a,b";
  EXPECT_NE(StandardProblem(badName), "");
  // One object is altered step by step from here. Each step undoes the previous fault before
  // adding the next, so a refusal can come only from the new one; keep the order.
  Standard spectrum = testing::SpectrumStandard("S", testing::BumpSpectrum(0.2, 0.5, 550), FullTolerance());
  EXPECT_EQ(StandardProblem(spectrum), "");
  spectrum.tolerance.da = ComponentRange{-1, 1};
  EXPECT_NE(StandardProblem(spectrum), "") << "ΔC*ab/ΔH*ab mixed with Δa*/Δb*";
  spectrum.tolerance.da.reset();
  spectrum.tolerance.conditions = {ColourCondition{}, ColourCondition{}};
  EXPECT_NE(StandardProblem(spectrum), "") << "a condition twice";
  // The limit of 0.45 from FullTolerance is still set, and now has no pair of conditions to
  // compare.
  spectrum.tolerance.conditions = {ColourCondition{}};
  EXPECT_NE(StandardProblem(spectrum), "") << "a metamerism limit without a second condition";
  // Cleared so that the NaN placed in the spectrum is the only fault left.
  spectrum.tolerance.metamerismLimit.reset();
  (*spectrum.colour.spectrum)[3] = std::nan("");
  EXPECT_NE(StandardProblem(spectrum), "");
}

}  // namespace
}  // namespace orvane
