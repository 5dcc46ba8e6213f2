// The colour engine: X, Y, Z and CIE L*a*b* of a sample under any of the 16 conditions
// (colour_conditions.h), from the sample's own joined spectrum.
//
// The method is the same for every condition: CIE 15 direct summation at 5 nm from 380 to
// 780 nm,
//   X = k Σ S(λ) x̄(λ) ρ(λ),  Y = k Σ S(λ) ȳ(λ) ρ(λ),  Z = k Σ S(λ) z̄(λ) ρ(λ),
//   k = 100 / Σ S(λ) ȳ(λ),
// so that a perfect reflector has Y = 100. S is the illuminant, x̄ ȳ z̄ the observer
// (colour_tables.h). ρ(λ) is the sample's reflectance relative to a perfect reflector exactly
// as the CGATS export computes it (PerfectReflectorPercent in reflectance.h: the joined spectrum
// times the white plate's reflectance, linear between its table rows and the end values
// outside, resampled linearly onto 380, 385, ..., 780 nm). L*, a*, b* are taken against the
// white of the same condition (ρ = 1) with the CIE 15 function (ε = 216/24389, κ = 24389/27).
//
// A stored sample's values depend on its file alone, never on the instrument connected now.
// The main window's values (colorimetry.h: 36 bands, D65, 10°, Y = 1) are a separate method
// and stay as they are.
#pragma once

#include <array>

#include "spectral/colour_conditions.h"
#include "spectral/colour_difference.h"
#include "spectral/sample_record.h"

namespace orvane {

constexpr int kEngineFirstNm = 380, kEngineLastNm = 780, kEngineStepNm = 5;
constexpr int kEngineBands = (kEngineLastNm - kEngineFirstNm) / kEngineStepNm + 1;  // 81

// Reflectance relative to a perfect reflector (1.0 = 100 %) at 380, 385, ..., 780 nm.
using EngineSpectrum = std::array<double, kEngineBands>;

// From the sample's joined spectrum; 0 at every wavelength when it has none.
EngineSpectrum EngineSpectrumOf(const SampleRecord& sample);

struct Tristimulus {
  double x = 0, y = 0, z = 0;  // Y = 100 for a perfect reflector
};

Tristimulus TristimulusOf(const EngineSpectrum& spectrum, ColourCondition condition);
// The perfect reflector's X, Y = 100, Z under the condition.
Tristimulus WhitePointOf(ColourCondition condition);
LabValues LabOf(const Tristimulus& xyz, ColourCondition condition);

struct Chromaticity {
  double x = 0, y = 0;
};
// x = X / (X + Y + Z), y = Y / (X + Y + Z); not a number for black.
Chromaticity ChromaticityOf(const Tristimulus& xyz);

struct ConditionColour {
  ColourCondition condition;
  Tristimulus xyz;
  LabValues lab;
};
ConditionColour ColourUnder(const EngineSpectrum& spectrum, ColourCondition condition);

}  // namespace orvane
