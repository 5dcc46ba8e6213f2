// The colour-difference formulas between a standard (first) and a sample (second): ΔE*ab
// (CIE 1976), ΔE*94 for graphic arts and for textiles, CMC l:c and CIEDE2000 with any
// kL:kC:kH. CIE94 and CMC are not symmetric: their weights come from the standard alone.
// The components ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab are ComputeColourDifference (colour_difference.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "spectral/colour_difference.h"

namespace orvane {

enum class FormulaKind { Cie76, Cie94Graphic, Cie94Textile, Cmc, Ciede2000 };

struct DeltaEFormula {
  FormulaKind kind = FormulaKind::Ciede2000;
  double l = 2, c = 1;            // CMC l:c
  double kL = 1, kC = 1, kH = 1;  // CIEDE2000
};

// "76", "94g", "94t", "cmc:L:C" (e.g. "cmc:2:1"), "00" and "00:KL:KC:KH"; the factors are
// numbers above 0. nullopt for any other text.
std::optional<DeltaEFormula> ParseFormula(std::string_view text);
// The canonical text that ParseFormula reads back ("00" for CIEDE2000 1:1:1).
std::string FormulaName(const DeltaEFormula& formula);

// CIE94: SL = 1, SC = 1 + K1·C*, SH = 1 + K2·C*, C* the standard's chroma; kC = kH = 1.
struct Cie94Weights {
  double kL = 1, k1 = 0.045, k2 = 0.015;
};
constexpr Cie94Weights kCie94Graphic{1, 0.045, 0.015};
constexpr Cie94Weights kCie94Textile{2, 0.048, 0.014};

double DeltaE94(const LabValues& standard, const LabValues& sample, const Cie94Weights& weights);
// CMC l:c with SL, SC, SH, T and F from the standard's L*, C*ab and hab.
double DeltaECmc(const LabValues& standard, const LabValues& sample, double l, double c);

double DeltaE(const DeltaEFormula& formula, const LabValues& standard, const LabValues& sample);

}  // namespace orvane
