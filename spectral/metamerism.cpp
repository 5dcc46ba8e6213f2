/*
 * Measures the colour difference that remains under a test condition once the sample has been
 * scaled to match the standard under a reference condition. Both spectra are summed under both
 * conditions, and only the sample is corrected.
 */
#include "spectral/metamerism.h"

#include <cmath>

namespace orvane {
namespace {

double Corrected(double standardReference, double sampleReference, double sampleTest) {
  if (standardReference == sampleReference) return sampleTest;  // also when both are 0
  if (sampleReference == 0) return std::nan("");
  // With 20 for the standard and 25 for the sample under the reference, a test value of 30 becomes
  // 30 · 0.8 = 24.
  return sampleTest * (standardReference / sampleReference);
}

}  // namespace

Tristimulus CorrectedForMetamerism(const Tristimulus& standardReference, const Tristimulus& sampleReference,
                                   const Tristimulus& sampleTest) {
  return {Corrected(standardReference.x, sampleReference.x, sampleTest.x),
          Corrected(standardReference.y, sampleReference.y, sampleTest.y),
          Corrected(standardReference.z, sampleReference.z, sampleTest.z)};
}

double MetamerismIndex(const EngineSpectrum& standard, const EngineSpectrum& sample, ColourCondition reference,
                       ColourCondition test, const DeltaEFormula& formula) {
  const Tristimulus corrected = CorrectedForMetamerism(TristimulusOf(standard, reference),
                                                       TristimulusOf(sample, reference), TristimulusOf(sample, test));
  // The standard goes first because CIE94 and CMC take their weights from the first colour.
  return DeltaE(formula, LabOf(TristimulusOf(standard, test), test), LabOf(corrected, test));
}

}  // namespace orvane
