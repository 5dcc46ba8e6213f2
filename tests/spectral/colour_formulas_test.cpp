// The colour-difference formulas on pairs worked by hand, their asymmetry, and the formula texts.
#include "spectral/colour_formulas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

TEST(FormulaText, ParsesEveryFormulaAndReadsBackItsName) {
  const struct {
    const char* text;
    FormulaKind kind;
    const char* name;
  } valid[] = {
      {"76", FormulaKind::Cie76, "76"},         {"94g", FormulaKind::Cie94Graphic, "94g"},
      {"94t", FormulaKind::Cie94Textile, "94t"}, {"cmc:2:1", FormulaKind::Cmc, "cmc:2:1"},
      {"cmc:1.4:1", FormulaKind::Cmc, "cmc:1.4:1"}, {"00", FormulaKind::Ciede2000, "00"},
      {"00:1:1:1", FormulaKind::Ciede2000, "00"}, {"00:2:1:1", FormulaKind::Ciede2000, "00:2:1:1"},
      {"00:1.5:1:0.75", FormulaKind::Ciede2000, "00:1.5:1:0.75"},
  };
  for (const auto& v : valid) {
    const std::optional<DeltaEFormula> f = ParseFormula(v.text);
    ASSERT_TRUE(f) << v.text;
    EXPECT_EQ(f->kind, v.kind) << v.text;
    EXPECT_EQ(FormulaName(*f), v.name) << v.text;
  }
  const DeltaEFormula cmc = *ParseFormula("cmc:1.4:1");
  EXPECT_EQ(cmc.l, 1.4);
  EXPECT_EQ(cmc.c, 1.0);
  const DeltaEFormula weighted = *ParseFormula("00:1.5:1:0.75");
  EXPECT_EQ(weighted.kL, 1.5);
  EXPECT_EQ(weighted.kH, 0.75);
  // The name of factors with many digits still reads back to the same numbers.
  DeltaEFormula odd;
  odd.kind = FormulaKind::Cmc;
  odd.l = 1.0 / 3;
  EXPECT_EQ(ParseFormula(FormulaName(odd))->l, odd.l);

  for (const char* bad : {"", "77", "94", "94G", "cmc", "cmc:", "cmc:2", "cmc:2:", "cmc:2:1:1", "cmc:0:1",
                          "cmc:-1:1", "cmc:a:1", "cmc:+2:1", "cmc:inf:1", "cmc:nan:1", "CMC:2:1", "cmc:2:1 ",
                          "00:", "00:1:1", "00:1:1:0", "00:1:1:1:1", "2000", "de00"}) {
    EXPECT_EQ(ParseFormula(bad), std::nullopt) << '"' << bad << '"';
  }
}

// Standard first. The weights of CIE94 and CMC come from the standard: a grey standard and a
// chromatic sample differ more than the same pair the other way round.
TEST(DeltaEFormulas, Cie94WorkedByHand) {
  const struct {
    LabValues standard, sample;
    double graphic, textile;
  } pairs[] = {
      // ΔC = -20, SC = 1 + 0.045·20 = 1.9 (graphic), 1 + 0.048·20 = 1.96 (textile)
      {{50, 20, 0}, {50, 0, 0}, 20 / 1.9, 20 / 1.96},
      // the same pair from a grey standard: SC = 1
      {{50, 0, 0}, {50, 20, 0}, 20, 20},
      // ΔL = -10 over kL = 1 and 2
      {{60, 0, 0}, {50, 0, 0}, 10, 5},
      // hue only: ΔH = √800, SH = 1 + 0.015·20 = 1.3 and 1 + 0.014·20 = 1.28
      {{50, 20, 0}, {50, 0, 20}, std::sqrt(800.0) / 1.3, std::sqrt(800.0) / 1.28},
  };
  for (const auto& p : pairs) {
    EXPECT_NEAR(DeltaE(*ParseFormula("94g"), p.standard, p.sample), p.graphic, 1e-12);
    EXPECT_NEAR(DeltaE(*ParseFormula("94t"), p.standard, p.sample), p.textile, 1e-12);
  }
}

TEST(DeltaEFormulas, CmcWorkedByHand) {
  const struct {
    LabValues standard, sample;
    const char* formula;
    double expected;
  } pairs[] = {
      // SC(C = 20) = 0.0638·20 / 1.262 + 0.638 = 1.649094
      {{50, 20, 0}, {50, 0, 0}, "cmc:2:1", 12.127875},
      {{50, 0, 0}, {50, 20, 0}, "cmc:2:1", 31.347962},  // SC(0) = 0.638
      // SL(60) = 0.040975·60 / 2.059 = 1.194026, divided by l
      {{60, 0, 0}, {50, 0, 0}, "cmc:2:1", 4.187513},
      {{60, 0, 0}, {50, 0, 0}, "cmc:1:1", 8.375025},
      {{10, 0, 0}, {12, 0, 0}, "cmc:2:1", 2 / (2 * 0.511)},  // L* below 16: SL = 0.511
      // hue only; T = 0.36 + |0.4 cos(h + 35°)| at h = 0°, 0.56 + |0.2 cos(h + 168°)| at 180°
      {{50, 20, 0}, {50, 0, 20}, "cmc:2:1", 24.875172},
      {{50, -20, 0}, {50, 0, -20}, "cmc:2:1", 22.655049},
      {{62, -18, 25}, {60, -15, 27}, "cmc:2:1", 2.534664},
      {{60, -15, 27}, {62, -18, 25}, "cmc:2:1", 2.592427},
      {{62, -18, 25}, {60, -15, 27}, "cmc:1:1", 2.909181},
  };
  for (const auto& p : pairs) EXPECT_NEAR(DeltaE(*ParseFormula(p.formula), p.standard, p.sample), p.expected, 5e-7);
}

TEST(DeltaEFormulas, Ciede2000WithParametricFactors) {
  // With one kind of difference alone its factor divides the whole ΔE00.
  const LabValues grey{50, 0, 0};
  EXPECT_DOUBLE_EQ(DeltaE2000(grey, {56, 0, 0}, 2, 1, 1), DeltaE2000(grey, {56, 0, 0}) / 2);
  EXPECT_DOUBLE_EQ(DeltaE2000({50, 20, 20}, {50, 25, 25}, 1, 2, 1), DeltaE2000({50, 20, 20}, {50, 25, 25}) / 2);
  EXPECT_DOUBLE_EQ(DeltaE2000({50, 20, 20}, {50, -20, 20}, 1, 1, 2), DeltaE2000({50, 20, 20}, {50, -20, 20}) / 2);

  const struct {
    LabValues first, second;
    double kL, kC, kH, expected;
  } pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 1, 2, 1, 1.755632},
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 1, 1, 2, 1.317515},
      {{62, -18, 25}, {60, -15, 27}, 2, 1, 1, 2.564419},
      {{35, 40, -30}, {38, 36, -36}, 2, 1.5, 0.7, 6.031801},
  };
  for (const auto& p : pairs) {
    DeltaEFormula f;
    f.kL = p.kL, f.kC = p.kC, f.kH = p.kH;
    EXPECT_NEAR(DeltaE(f, p.first, p.second), p.expected, 5e-7);
  }
  EXPECT_EQ(DeltaE(DeltaEFormula{}, {50, 2.6772, -79.7751}, {50, 0, -82.7485}),
            DeltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}));
  EXPECT_EQ(DeltaE(*ParseFormula("76"), {50, 0, 0}, {53, 4, 0}), 5.0);
}

}  // namespace
}  // namespace orvane
