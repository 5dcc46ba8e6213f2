// Spectra of other programs' files brought to the colour engine's 5 nm grid from 380 to 780 nm:
// linear between the given points, the end values held where the data starts after 380 or
// ends before 780 nm.
#pragma once

#include <span>
#include <string>

#include "spectral/colour_engine.h"

namespace orvane {

constexpr int kMinSpectralStepNm = 1;
constexpr int kMaxSpectralStepNm = 20;
// 1 nm steps over 300..1300 nm is far beyond any file for colour work; more is refused.
constexpr size_t kMaxSpectralValues = 1001;

// What makes values at firstNm, firstNm + stepNm, ... unusable (a step outside 1..20 nm or not
// whole, a negative or non-finite start, too many or too few values, none reaching into
// 380..780 nm, a value that is not a finite number), or "" when nothing does.
std::string SpectrumProblem(double firstNm, double stepNm, std::span<const double> values);
// The values on the engine's grid; SpectrumProblem must be "".
EngineSpectrum ToEngineGrid(double firstNm, double stepNm, std::span<const double> values);

}  // namespace orvane
