// Spectra, standards and sample records for the quality-control tests.
#pragma once

#include <cmath>
#include <string>

#include "quality/standard.h"
#include "spectral/colour_engine.h"
#include "spectral/sample_record.h"
#include "tests/store/store_fixture.h"

namespace orvane::testing {

// A smooth reflectance curve: a base level with a bump of the given height at centreNm.
inline EngineSpectrum BumpSpectrum(double base, double height, double centreNm, double widthNm = 60) {
  EngineSpectrum s{};
  for (int i = 0; i < kEngineBands; ++i) {
    const double nm = kEngineFirstNm + kEngineStepNm * i;
    s[i] = base + height * std::exp(-std::pow((nm - centreNm) / widthNm, 2));
  }
  return s;
}

inline Standard SpectrumStandard(const std::string& name, const EngineSpectrum& spectrum, ToleranceSet tolerance = {}) {
  Standard s;
  s.name = name;
  s.note = "note of " + name;
  s.createdAt = "2024/05/01 09:00:00";
  s.colour.spectrum = spectrum;
  s.tolerance = std::move(tolerance);
  return s;
}

// A stored sample whose joined spectrum (the colour engine's input) follows the curve.
inline SampleRecord SampleWithSpectrum(const std::string& name, const EngineSpectrum& curve,
                                       const std::string& dateTime = "2024/05/01 09:08:07") {
  SampleRecord r = MakeSample(name, dateTime);
  r.joinedWavelength.clear();
  r.joinedReflectance.clear();
  for (int nm = 340; nm <= 1000; nm += 2) {
    const double position = std::clamp((nm - kEngineFirstNm) / double(kEngineStepNm), 0.0, double(kEngineBands - 1));
    const size_t below = std::min(static_cast<size_t>(position), static_cast<size_t>(kEngineBands - 2));
    const double t = position - static_cast<double>(below);
    r.joinedWavelength.push_back(static_cast<float>(nm));
    r.joinedReflectance.push_back(static_cast<float>(curve[below] + (curve[below + 1] - curve[below]) * t));
  }
  return r;
}

}  // namespace orvane::testing
