// CIE whiteness and tint, and ASTM E313 yellowness, of a sample under D65 (either observer).
//   W  = Y + 800 (xn − x) + 1700 (yn − y)
//   Tw = 900 (xn − x) − 650 (yn − y) for 10°, 1000 (xn − x) − 650 (yn − y) for 2°
// with x, y the sample's chromaticity and xn, yn the white's. The formula holds for near-white
// samples only: W ≤ 40, W ≥ 5Y − 280, Tw ≤ −4 and Tw ≥ 2 are outside its range.
//   YI = 100 (Cx X − Cz Z) / Y, (Cx, Cz) of the condition (D65 and C, either observer).
#pragma once

#include <optional>

#include "spectral/colour_engine.h"

namespace orvane {

struct WhitenessValues {
  double whiteness = 0, tint = 0, yellowness = 0;
  bool inRange = false;
};

// From X, Y, Z under D65 with the observer.
WhitenessValues WhitenessOfXyz(const Tristimulus& xyz, Observer observer);
WhitenessValues WhitenessOf(const EngineSpectrum& spectrum, Observer observer);

// The range of the CIE whiteness formula (Y on the 0..100 scale).
bool InWhitenessRange(double whiteness, double tint, double y);

// ASTM E313 yellowness under D65 or C; nullopt under any other illuminant.
std::optional<double> YellownessE313(const Tristimulus& xyz, ColourCondition condition);

}  // namespace orvane
