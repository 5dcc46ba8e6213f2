// The CIE illuminants and standard observers of the colour engine at 380, 385, ..., 780 nm.
#pragma once

#include "spectral/colour_conditions.h"

namespace orvane {

constexpr int kCieTableFirstNm = 380;
constexpr int kCieTableStepNm = 5;
constexpr int kCieTableRows = 81;

struct ColourMatching {
  double x = 0, y = 0, z = 0;  // x̄, ȳ, z̄
};

// Relative spectral power of the illuminant at kCieTableFirstNm + row * kCieTableStepNm.
double IlluminantPower(Illuminant illuminant, int row);
// The observer's colour-matching functions at the same row.
ColourMatching ObserverAt(Observer observer, int row);

}  // namespace orvane
