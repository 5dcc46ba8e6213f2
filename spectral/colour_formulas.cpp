/*
 * Reads a ΔE formula from its text, writes it back as text and evaluates it. DeltaE chooses by
 * kind and passes on the factors that ParseFormula stored; CIE94 and CMC are computed here from a
 * shared chroma and hue split, while CIE 1976 and CIEDE2000 are left to colour_difference.h.
 */
#include "spectral/colour_formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// ΔC*ab and ΔH*ab² of the pair; ΔH² from Δa² + Δb² − ΔC², held at 0 against rounding.
struct ChromaHue {
  // The hue difference stays squared and unsigned because both formulas only add it under a square
  // root.
  double standardChroma, dC, dH2;
};

ChromaHue ChromaAndHue(const LabValues& r, const LabValues& s) {
  const double c1 = std::hypot(r.a, r.b), c2 = std::hypot(s.a, s.b);
  const double da = s.a - r.a, db = s.b - r.b, dC = c2 - c1;
  return {c1, dC, std::max(0.0, da * da + db * db - dC * dC)};
}

// The text's factors after the formula's name: "2:1" -> {2, 1}. Each above 0 and finite.
bool ParseFactors(std::string_view text, size_t count, std::vector<double>& factors) {
  factors.clear();
  while (true) {
    const size_t colon = text.find(':');
    // Without a further colon the count is npos and the token is the whole rest, so the last
    // factor passes the same checks.
    const std::string_view token = text.substr(0, colon);
    double value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end check rejects "2x". It
    // also reads "inf" and "nan", hence the finite test. The empty token catches a trailing colon,
    // as in "2:".
    if (token.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || !(value > 0)) return false;
    factors.push_back(value);
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  // The count is checked last, so the list can hold values even on failure; use it only after
  // true.
  return factors.size() == count;
}

// The shortest text that reads back to the same double.
std::string Shortest(double value) {
  char text[32];
  // to_chars ignores the locale, as from_chars does, so the decimal point survives the round trip.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

}  // namespace

std::optional<DeltaEFormula> ParseFormula(std::string_view text) {
  DeltaEFormula f;
  std::vector<double> factors;
  if (text == "76") {
    f.kind = FormulaKind::Cie76;
  } else if (text == "94g") {
    f.kind = FormulaKind::Cie94Graphic;
  } else if (text == "94t") {
    f.kind = FormulaKind::Cie94Textile;
  } else if (text.starts_with("cmc:") && ParseFactors(text.substr(4), 2, factors)) {
    f.kind = FormulaKind::Cmc;
    f.l = factors[0];
    f.c = factors[1];
  } else if (text == "00") {
    f.kind = FormulaKind::Ciede2000;
  } else if (text.starts_with("00:") && ParseFactors(text.substr(3), 3, factors)) {
    f.kind = FormulaKind::Ciede2000;
    f.kL = factors[0];
    f.kC = factors[1];
    f.kH = factors[2];
  } else {
    // Also reached by "cmc:2" or "00:1:1": a failed ParseFactors lets the chain run on to here.
    return std::nullopt;
  }
  return f;
}

std::string FormulaName(const DeltaEFormula& f) {
  switch (f.kind) {
    case FormulaKind::Cie76: return "76";
    case FormulaKind::Cie94Graphic: return "94g";
    case FormulaKind::Cie94Textile: return "94t";
    case FormulaKind::Cmc: return "cmc:" + Shortest(f.l) + ":" + Shortest(f.c);
    case FormulaKind::Ciede2000:
      if (f.kL == 1 && f.kC == 1 && f.kH == 1) return "00";
      return "00:" + Shortest(f.kL) + ":" + Shortest(f.kC) + ":" + Shortest(f.kH);
  }
  return "?";
}

double DeltaE94(const LabValues& r, const LabValues& s, const Cie94Weights& w) {
  const ChromaHue ch = ChromaAndHue(r, s);
  // For a standard of chroma 20 and the graphic arts weights, sc = 1 + 0.9 = 1.9 and sh = 1 + 0.3
  // = 1.3.
  const double sc = 1 + w.k1 * ch.standardChroma;
  const double sh = 1 + w.k2 * ch.standardChroma;
  const double lTerm = (s.l - r.l) / w.kL, cTerm = ch.dC / sc;
  return std::sqrt(lTerm * lTerm + cTerm * cTerm + ch.dH2 / (sh * sh));
}

double DeltaECmc(const LabValues& r, const LabValues& s, double l, double c) {
  const ChromaHue ch = ChromaAndHue(r, s);
  const double c1 = ch.standardChroma;
  double h1 = std::atan2(r.b, r.a) / kDegree;
  // The limits 164 and 345 below expect 0 to 360, so −90° has to become 270° to reach the right
  // branch.
  if (h1 < 0) h1 += 360;
  // The curve gives about 0.511 at L* = 16, where the constant takes over. Continued to black it
  // would reach 0 and divide by it.
  const double sl = r.l < 16 ? 0.511 : 0.040975 * r.l / (1 + 0.01765 * r.l);
  const double sc = 0.0638 * c1 / (1 + 0.0131 * c1) + 0.638;
  const double c14 = c1 * c1 * c1 * c1;
  // f is 0 for a neutral standard and nears 1 for strong colours; chroma 10 gives
  // sqrt(10000/11900), about 0.92. At f = 0, sh equals sc, so the meaningless hue of a neutral has
  // no effect.
  const double f = std::sqrt(c14 / (c14 + 1900));
  const double t = h1 >= 164 && h1 <= 345 ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168) * kDegree))
                                          : 0.36 + std::fabs(0.4 * std::cos((h1 + 35) * kDegree));
  const double sh = sc * (f * t + 1 - f);
  const double lTerm = (s.l - r.l) / (l * sl), cTerm = ch.dC / (c * sc);
  return std::sqrt(lTerm * lTerm + cTerm * cTerm + ch.dH2 / (sh * sh));
}

double DeltaE(const DeltaEFormula& f, const LabValues& standard, const LabValues& sample) {
  switch (f.kind) {
    case FormulaKind::Cie76: return DeltaE76(standard, sample);
    case FormulaKind::Cie94Graphic: return DeltaE94(standard, sample, kCie94Graphic);
    case FormulaKind::Cie94Textile: return DeltaE94(standard, sample, kCie94Textile);
    case FormulaKind::Cmc: return DeltaECmc(standard, sample, f.l, f.c);
    case FormulaKind::Ciede2000: return DeltaE2000(standard, sample, f.kL, f.kC, f.kH);
  }
  // Only for a kind outside the enumeration; WithinTolerance fails not a number.
  return std::nan("");
}

}  // namespace orvane
