/*
 * The CIE 1976 components, the CIEDE2000 difference and the pass verdict are compared here with
 * published or hand-worked numbers. The CIEDE2000 pairs come from a data file in the source tree
 * and are compared as printed text, while the other values sit in the tests themselves.
 */
#include "spectral/colour_difference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_io.h"

namespace orvane {
namespace {

// The expected difference stays text, so the comparison is digit for digit at four decimals and
// needs no tolerance.
struct PublishedPair {
  LabValues first, second;
  std::string dE00;  // four decimals as published
};

// Commas become blanks so that the stream operators can split the fields. A file that cannot be
// opened gives an empty list, which the caller's check for 34 pairs turns into a failure.
std::vector<PublishedPair> ReadPublishedPairs() {
  std::ifstream in(ORVANE_SOURCE_DIR "/tests/data/ciede2000_pairs.csv");
  std::vector<PublishedPair> pairs;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    PublishedPair p;
    fields >> p.first.l >> p.first.a >> p.first.b >> p.second.l >> p.second.a >> p.second.b >> p.dE00;
    pairs.push_back(p);
  }
  return pairs;
}

TEST(ColourDifference, PublishedCiede2000PairsToFourDecimals) {
  const std::vector<PublishedPair> pairs = ReadPublishedPairs();
  ASSERT_EQ(pairs.size(), 34u);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const PublishedPair& p = pairs[i];
    EXPECT_EQ(FormatC("%.4f", DeltaE2000(p.first, p.second)), p.dE00) << "pair " << i + 1;
    // The formula is symmetric: the comparison sample may be either colour.
    EXPECT_EQ(FormatC("%.4f", DeltaE2000(p.second, p.first)), p.dE00) << "pair " << i + 1 << " swapped";
  }
}

// Points of chroma 10 at hue +10° and -10° give ΔH* = 2·√(10·10)·sin(20°/2) = 3.4730, positive
// when the sample lies counter-clockwise of the reference. Subtracting the raw angles, 10° - 350°
// = -340°, would flip that sign, which is why two cases cross 0°. From a neutral colour the root
// is 0, so the whole change counts as chroma.
TEST(ColourDifference, Cie1976ComponentsAndSignedHueDifference) {
  const double d10 = 10 * std::cos(10 * 3.14159265358979323846 / 180);
  const double s10 = 10 * std::sin(10 * 3.14159265358979323846 / 180);
  struct Case {
    const char* what;
    LabValues reference, sample;
    ColourDifference expected;  // dE00 not checked here
  } cases[] = {
      {"same colour", {50, 10, 0}, {50, 10, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {"quarter turn of hue", {50, 10, 0}, {55, 0, 10}, {5, -10, 10, 0, 14.1421, 15, 0}},
      {"hue through 0°, counter-clockwise", {50, d10, -s10}, {50, d10, s10}, {0, 0, 2 * s10, 0, 3.4730, 2 * s10, 0}},
      {"hue through 0°, clockwise", {50, d10, s10}, {50, d10, -s10}, {0, 0, -2 * s10, 0, -3.4730, 2 * s10, 0}},
      {"neutral to chromatic", {50, 0, 0}, {50, 3, 4}, {0, 3, 4, 5, 0, 5, 0}},
  };
  for (const Case& c : cases) {
    const ColourDifference d = ComputeColourDifference(c.reference, c.sample);
    EXPECT_NEAR(d.dL, c.expected.dL, 1e-4) << c.what;
    EXPECT_NEAR(d.da, c.expected.da, 1e-4) << c.what;
    EXPECT_NEAR(d.db, c.expected.db, 1e-4) << c.what;
    EXPECT_NEAR(d.dC, c.expected.dC, 1e-4) << c.what;
    EXPECT_NEAR(d.dH, c.expected.dH, 1e-4) << c.what;
    EXPECT_NEAR(d.dEab, c.expected.dEab, 1e-4) << c.what;
    // ΔE*ab² = ΔL*² + ΔC*² + ΔH*² whatever the hues.
    EXPECT_NEAR(d.dEab * d.dEab, d.dL * d.dL + d.dC * d.dC + d.dH * d.dH, 1e-9) << c.what;
  }
}

TEST(ColourDifference, VerdictPassesUpToTheTolerance) {
  EXPECT_TRUE(WithinTolerance(0.99, 1.0));
  EXPECT_TRUE(WithinTolerance(1.0, 1.0));
  EXPECT_FALSE(WithinTolerance(1.0001, 1.0));
  EXPECT_FALSE(WithinTolerance(std::nan(""), 1.0));  // a colour that is not a number never passes
}

}  // namespace
}  // namespace orvane
