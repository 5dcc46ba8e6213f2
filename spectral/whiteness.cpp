/*
 * Reduces a sample to whiteness, tint and yellowness under D65: a spectrum is first turned into X,
 * Y, Z, and both entry points then share one calculation that also sets the range flag.
 */
#include "spectral/whiteness.h"

namespace orvane {
namespace {

struct YellownessCoefficients {
  ColourCondition condition;
  double cx, cz;
};

constexpr YellownessCoefficients kYellowness[] = {
    {{Illuminant::D65, Observer::Deg2}, 1.2985, 1.1335},
    {{Illuminant::D65, Observer::Deg10}, 1.3013, 1.1498},
    {{Illuminant::C, Observer::Deg2}, 1.2769, 1.0592},
    {{Illuminant::C, Observer::Deg10}, 1.2871, 1.0781},
};

constexpr double kWhitenessMinimum = 40;
constexpr double kTintMinimum = -4, kTintMaximum = 2;

}  // namespace

// The limits themselves are outside. With Y = 90 the upper limit is 5 * 90 - 280 = 170, so a
// whiteness of 170 is rejected.
bool InWhitenessRange(double whiteness, double tint, double y) {
  return whiteness > kWhitenessMinimum && whiteness < 5 * y - 280 && tint > kTintMinimum && tint < kTintMaximum;
}

std::optional<double> YellownessE313(const Tristimulus& xyz, ColourCondition condition) {
  for (const YellownessCoefficients& c : kYellowness)
    if (c.condition == condition) return 100 * (c.cx * xyz.x - c.cz * xyz.z) / xyz.y;
  return std::nullopt;
}

WhitenessValues WhitenessOfXyz(const Tristimulus& xyz, Observer observer) {
  const ColourCondition condition{Illuminant::D65, observer};
  const Chromaticity sample = ChromaticityOf(xyz);
  const Chromaticity white = ChromaticityOf(WhitePointOf(condition));
  const double dx = white.x - sample.x, dy = white.y - sample.y;
  const double tintX = observer == Observer::Deg10 ? 900 : 1000;
  WhitenessValues v;
  // With Y = 90 and dx = dy = 0.01 whiteness is 90 + 8 + 17 = 115, but the 10° tint is 9 - 6.5 =
  // 2.5, so inRange becomes false.
  v.whiteness = xyz.y + 800 * dx + 1700 * dy;
  v.tint = tintX * dx - 650 * dy;
  // Dereferenced unchecked: kYellowness must keep a D65 row for each observer passed in.
  v.yellowness = *YellownessE313(xyz, condition);
  v.inRange = InWhitenessRange(v.whiteness, v.tint, xyz.y);
  return v;
}

WhitenessValues WhitenessOf(const EngineSpectrum& spectrum, Observer observer) {
  return WhitenessOfXyz(TristimulusOf(spectrum, {Illuminant::D65, observer}), observer);
}

}  // namespace orvane
