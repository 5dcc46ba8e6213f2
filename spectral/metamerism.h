// Metamerism index of a sample against a standard, from a reference condition to a test
// condition, with the multiplicative correction (DIN 6172, ISO 18314-4): the sample's X, Y, Z
// under the test condition are each multiplied by the standard's over the sample's value of the
// same coordinate under the reference condition, and the index is the formula's ΔE between the
// standard and the corrected sample under the test condition. A pair that matches exactly under
// the reference condition gets the plain ΔE under the test condition.
#pragma once

#include "spectral/colour_engine.h"
#include "spectral/colour_formulas.h"

namespace orvane {

// The corrected sample under the test condition. A coordinate that is 0 for both under the
// reference condition is left as it is; 0 for the sample alone cannot be corrected and gives
// not a number.
Tristimulus CorrectedForMetamerism(const Tristimulus& standardReference, const Tristimulus& sampleReference,
                                   const Tristimulus& sampleTest);

double MetamerismIndex(const EngineSpectrum& standard, const EngineSpectrum& sample,
                       ColourCondition reference, ColourCondition test,
                       const DeltaEFormula& formula = {});

}  // namespace orvane
