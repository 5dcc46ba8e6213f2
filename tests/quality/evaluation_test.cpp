// A sample judged against a standard: the differences and ΔE per condition by the colour engine,
// the metamerism index per further condition, the verdicts.
#include <gtest/gtest.h>

#include "quality/evaluation.h"
#include "spectral/metamerism.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;
using testing::SpectrumStandard;

// Runs pairs of synthetic spectra through EvaluateSpectrum and compares the returned Evaluation
// with values worked out by calling the engine functions directly. The three-condition set feeds
// the spectrum standards, and its first entry is the primary from which the metamerism indices are
// measured. One test builds its standard from Lab values alone, and the last one goes through
// EvaluateSample and RecomputeEvaluation, which must arrive at the same ΔE as the direct call.
constexpr ColourCondition kD65{Illuminant::D65, Observer::Deg10};
constexpr ColourCondition kA{Illuminant::A, Observer::Deg10};
constexpr ColourCondition kF11{Illuminant::F11, Observer::Deg2};

ToleranceSet ThreeConditions() {
  ToleranceSet t;
  // The order matters: the first condition is the primary, and each later one gets a metamerism
  // index against it, so three conditions give two indices.
  t.conditions = {kD65, kA, kF11};
  t.formula = *ParseFormula("94g");
  t.limit = 2;
  t.metamerismLimit = 0.8;
  return t;
}

TEST(Evaluation, EachConditionByTheEngineAndTheFormula) {
  const Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  const EngineSpectrum sample = BumpSpectrum(0.21, 0.4, 565);
  const Evaluation e = EvaluateSpectrum(standard.colour, standard.tolerance, sample);
  // The loop below indexes three results, so a shorter list has to stop the test here.
  ASSERT_EQ(e.conditions.size(), 3u);
  std::vector<Verdict> verdicts;
  for (size_t i = 0; i < 3; ++i) {
    const ConditionResult& r = e.conditions[i];
    const ColourCondition c = standard.tolerance.conditions[i];
    EXPECT_EQ(r.condition, c);
    const LabValues s = ColourUnder(*standard.colour.spectrum, c).lab, t = ColourUnder(sample, c).lab;
    const ColourDifference d = ComputeColourDifference(s, t);
    EXPECT_EQ(r.components.dL, d.dL);
    EXPECT_EQ(r.components.da, d.da);
    EXPECT_EQ(r.components.db, d.db);
    EXPECT_EQ(r.components.dC, d.dC);
    EXPECT_EQ(r.components.dH, d.dH);
    // The standard goes first and the sample second, as in the difference above. A formula that
    // weights by the standard's chroma gives another result when the two are swapped.
    EXPECT_EQ(r.deltaE, DeltaE(standard.tolerance.formula, s, t));
    EXPECT_EQ(r.verdict, ConditionVerdict(standard.tolerance, d, r.deltaE));
    verdicts.push_back(r.verdict);
  }
  ASSERT_EQ(e.metamerism.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The primary has no index of its own, so the indices are shifted by one: metamerism[0]
    // belongs to conditions[1].
    EXPECT_EQ(e.metamerism[i].condition, standard.tolerance.conditions[i + 1]);
    EXPECT_EQ(e.metamerism[i].index, MetamerismIndex(*standard.colour.spectrum, sample, kD65,
                                                     standard.tolerance.conditions[i + 1], standard.tolerance.formula));
    verdicts.push_back(e.metamerism[i].verdict);
  }
  // By now the list holds five verdicts, three from the conditions and two from the indices, so
  // the overall verdict must take both kinds into account.
  EXPECT_EQ(e.verdict, OverallVerdict(verdicts));
}

TEST(Evaluation, TheSameSpectrumPassesWithZeroes) {
  const Standard standard = SpectrumStandard("S", BumpSpectrum(0.3, 0.3, 480), ThreeConditions());
  const Evaluation e = EvaluateSpectrum(standard.colour, standard.tolerance, *standard.colour.spectrum);
  for (const ConditionResult& r : e.conditions) {
    EXPECT_EQ(r.deltaE, 0) << ConditionName(r.condition);
    EXPECT_EQ(r.verdict, Verdict::Pass);
  }
  // The index is held only to a tiny tolerance, while the ΔE above must be exactly zero.
  for (const MetamerismResult& m : e.metamerism) EXPECT_NEAR(m.index, 0, 1e-12);
  EXPECT_EQ(e.verdict, Verdict::Pass);
}

TEST(Evaluation, AMetamerismIndexOverItsLimitFailsASampleThatMatchesUnderThePrimary) {
  Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  const EngineSpectrum sample = BumpSpectrum(0.2, 0.4, 590);
  Evaluation e = EvaluateSpectrum(standard.colour, standard.tolerance, sample);
  // The first evaluation serves only to measure the indices, so that the limit can be set just
  // below and then exactly at the larger one.
  const double largest = std::max(e.metamerism[0].index, e.metamerism[1].index);
  // With an index of zero, 99% of it would be zero too and nothing could exceed the limit.
  ASSERT_GT(largest, 0);
  standard.tolerance.limit = 1000;  // every condition passes on its own
  // If the larger index were 0.5, the limit would be 0.495 and that index alone would fail the
  // sample.
  standard.tolerance.metamerismLimit = largest * 0.99;
  e = EvaluateSpectrum(standard.colour, standard.tolerance, sample);
  for (const ConditionResult& r : e.conditions) EXPECT_EQ(r.verdict, Verdict::Pass);
  EXPECT_EQ(e.verdict, Verdict::Fail);
  // An index equal to its limit still passes, so only a value above the limit fails.
  standard.tolerance.metamerismLimit = largest;
  EXPECT_EQ(EvaluateSpectrum(standard.colour, standard.tolerance, sample).verdict, Verdict::Pass);
}

TEST(Evaluation, ALabStandardIsJudgedUnderItsOwnConditionWithoutAnIndex) {
  StandardColour lab;
  lab.labCondition = {Illuminant::D50, Observer::Deg2};
  const EngineSpectrum sample = BumpSpectrum(0.25, 0.3, 600);
  lab.lab = ColourUnder(sample, lab.labCondition).lab;
  // The standard is the sample's own colour made 0.5 lighter. Differences are sample minus
  // standard, so dL comes out at -0.5.
  lab.lab.l += 0.5;
  ToleranceSet t;
  t.conditions = {lab.labCondition};
  const Evaluation e = EvaluateSpectrum(lab, t, sample);
  ASSERT_EQ(e.conditions.size(), 1u);
  EXPECT_TRUE(e.metamerism.empty());
  EXPECT_NEAR(e.conditions[0].components.dL, -0.5, 1e-9);
  EXPECT_EQ(e.conditions[0].standardLab.l, lab.lab.l);
}

TEST(Evaluation, ASampleRecordIsJudgedOnItsJoinedSpectrumAndRecomputesAlike) {
  const Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  const SampleRecord sample = testing::SampleWithSpectrum("試料1", BumpSpectrum(0.22, 0.38, 555));
  const EvaluationRecord r = EvaluateSample(standard, sample, "20240501090807_試料1.csv", "2024/05/01 10:00:00");
  EXPECT_EQ(r.sampleName, "試料1");
  EXPECT_EQ(r.standardName, "S");
  const Evaluation direct = EvaluateSpectrum(standard.colour, standard.tolerance, EngineSpectrumOf(sample));
  // Only the record and the sample are passed in, so the standard's colour and tolerance set have
  // to come from the record itself.
  const Evaluation again = RecomputeEvaluation(r, sample);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.result.conditions[i].deltaE, direct.conditions[i].deltaE);
    EXPECT_EQ(again.conditions[i].deltaE, direct.conditions[i].deltaE);
  }
}

}  // namespace
}  // namespace orvane
