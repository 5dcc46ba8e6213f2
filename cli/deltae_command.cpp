// orvane-cli deltae: colour differences of L*a*b* pairs, one pair per line of standard input
// ("L1,a1,b1,L2,a2,b2", the first colour the reference), one result line per pair:
// "ΔL*,Δa*,Δb*,ΔC*ab,ΔH*ab,ΔE*ab,ΔE00" with "%.4f"; with --formula F the one ΔE of that
// formula (colour_formulas.h) per line instead. Every line is checked before the first result
// is printed, so a bad line leaves no partial output behind.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_io.h"
#include "cli/commands.h"
#include "spectral/colour_difference.h"
#include "spectral/colour_formulas.h"

namespace orvane::cli {
namespace {

constexpr int kValuesPerLine = 6;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Six finite numbers separated by commas, or false.
bool ParsePairLine(std::string_view line, LabValues& first, LabValues& second) {
  double v[kValuesPerLine];
  int n = 0;
  while (true) {
    const size_t comma = line.find(',');
    std::string_view token = Trim(line.substr(0, comma));
    if (n == kValuesPerLine) return false;
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, v[n]);
    if (token.empty() || ec != std::errc() || ptr != end || !std::isfinite(v[n])) return false;
    ++n;
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (n != kValuesPerLine) return false;
  first = {v[0], v[1], v[2]};
  second = {v[3], v[4], v[5]};
  return true;
}

}  // namespace

int RunDeltaE(const Args& args) {
  std::optional<DeltaEFormula> formula;
  if (args.size() == 2 && args[0] == "--formula") {
    formula = ParseFormulaArg("deltae", args[1]);
    if (!formula) return 2;
  } else if (!args.empty()) {
    std::fprintf(stderr,
                 "orvane-cli deltae: takes only --formula F, reads \"L1,a1,b1,L2,a2,b2\" lines from stdin\n");
    return 2;
  }
  std::vector<std::string> results;
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    if (Trim(line).empty()) continue;
    LabValues first, second;
    if (!ParsePairLine(line, first, second)) {
      std::fprintf(stderr, "orvane-cli deltae: line %ld is not six numbers \"L1,a1,b1,L2,a2,b2\": %.60s\n", number,
                   std::string(Trim(line)).c_str());
      return 2;
    }
    if (formula) {
      results.push_back(FormatC("%.4f\n", DeltaE(*formula, first, second)));
      continue;
    }
    const ColourDifference d = ComputeColourDifference(first, second);
    results.push_back(FormatC("%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", d.dL, d.da, d.db, d.dC, d.dH, d.dEab, d.dE00));
  }
  for (const std::string& r : results) std::fputs(r.c_str(), stdout);
  return 0;
}

}  // namespace orvane::cli
