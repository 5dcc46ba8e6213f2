/*
 * Checks an evenly spaced spectrum and resamples it to the engine's bands by linear interpolation.
 * The check has to come first, since the conversion divides by the step and reads both end values
 * without testing either.
 */
#include "quality/spectrum_grid.h"

#include <cmath>

#include "foundation/text_io.h"

namespace orvane {

std::string SpectrumProblem(double firstNm, double stepNm, std::span<const double> values) {
  if (!std::isfinite(firstNm) || firstNm < 0) return FormatC("the first wavelength (%g nm) is negative or not a number", firstNm);
  if (!std::isfinite(stepNm) || stepNm != std::floor(stepNm) || stepNm < kMinSpectralStepNm || stepNm > kMaxSpectralStepNm)
    return FormatC("the wavelength interval %g nm is not a whole number from %d to %d nm", stepNm, kMinSpectralStepNm,
                   kMaxSpectralStepNm);
  if (values.size() < 2) return "a spectrum needs at least two values";
  if (values.size() > kMaxSpectralValues) return FormatC("a spectrum of %zu values (at most %zu are read)", values.size(), kMaxSpectralValues);
  const double lastNm = firstNm + stepNm * static_cast<double>(values.size() - 1);
  // Overlap in a single point is enough: a spectrum starting at 780 nm passes, one starting at 781
  // nm does not.
  if (lastNm < kEngineFirstNm || firstNm > kEngineLastNm)
    return FormatC("the spectrum (%g to %g nm) does not reach into %d to %d nm", firstNm, lastNm, kEngineFirstNm, kEngineLastNm);
  for (double v : values)
    if (!std::isfinite(v)) return "a spectral value is not a number";
  return "";
}

EngineSpectrum ToEngineGrid(double firstNm, double stepNm, std::span<const double> values) {
  EngineSpectrum out{};
  const double last = static_cast<double>(values.size() - 1);
  for (int band = 0; band < kEngineBands; ++band) {
    // The band's place counted in source steps: for data from 400 nm every 10 nm, the band at 415
    // nm gives (415 - 400) / 10 = 1.5, halfway between values 1 and 2.
    const double position = (kEngineFirstNm + kEngineStepNm * band - firstNm) / stepNm;
    if (position <= 0) {
      out[band] = values.front();
    } else if (position >= last) {
      out[band] = values.back();
    } else {
      // Position lies strictly between 0 and last here, so the cast rounds down and below + 1 is
      // still a valid index.
      const size_t below = static_cast<size_t>(position);
      const double t = position - static_cast<double>(below);
      out[band] = t == 0 ? values[below] : values[below] + (values[below + 1] - values[below]) * t;
    }
  }
  return out;
}

}  // namespace orvane
