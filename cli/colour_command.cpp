// orvane-cli colour: the colour values of 31 or 36 band reflectances (400, 410, ... nm) read
// from standard input, computed with the default band tables.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "cli/commands.h"
#include "spectral/band_tables.h"
#include "spectral/colorimetry.h"

namespace orvane::cli {
namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || (c >= '\t' && c <= '\r'); }

// One number in the C locale, the whole token ("nan" and "inf" included).
bool ParseToken(std::string_view token, double& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  // A finite value beyond single precision has no reflectance form.
  return !std::isfinite(value) || std::fabs(value) <= std::numeric_limits<float>::max();
}

// The values separated by commas and/or white space. False with a message for a token that
// is not a number.
bool ParseValues(std::string_view text, std::vector<double>& values, std::string& message) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    std::string_view token = text.substr(start, i - start);
    double value = 0;
    if (!ParseToken(token, value)) {
      message = "\"" + std::string(token.substr(0, 40)) + "\" is not a reflectance value";
      return false;
    }
    values.push_back(value);
  }
  return true;
}

}  // namespace

int RunColour(const Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "orvane-cli colour: takes no arguments, reads reflectances from stdin\n");
    return 2;
  }
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::vector<double> values;
  std::string message;
  if (!ParseValues(input, values, message)) {
    std::fprintf(stderr, "orvane-cli colour: %s\n", message.c_str());
    return 2;
  }
  // 31 values are the bands that enter the sums (400..700 nm), 36 the full band set; any
  // other count means the input is not what the caller thinks it is.
  if (values.size() != static_cast<size_t>(ColourBandCount) &&
      values.size() != static_cast<size_t>(BandCount)) {
    std::fprintf(stderr, "orvane-cli colour: expected %d or %d band reflectances, got %zu\n",
                 ColourBandCount, BandCount, values.size());
    return 2;
  }
  BandFloats bands{};
  for (size_t k = 0; k < values.size(); ++k) bands[k] = static_cast<float>(values[k]);
  ColourValues c = ColourFromBands(bands, DefaultBandTables());
  std::string line = FormatC("%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%d,%d,%d\n", double{c.xyz.x},
                             double{c.xyz.y}, double{c.xyz.z}, double{c.lab.l}, double{c.lab.a},
                             double{c.lab.b}, c.rgb.r, c.rgb.g, c.rgb.b);
  std::fputs(line.c_str(), stdout);
  return 0;
}

}  // namespace orvane::cli
