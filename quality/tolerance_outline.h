// The tolerance drawn in the a*b* plane: where ΔE by the tolerance set's formula reaches the
// limit around the standard's L*, a*, b* at its own L* (a circle for ΔE*ab, the formula's
// ellipse-like curve for the others), as Δa*, Δb* from the standard.
#pragma once

#include <vector>

#include "spectral/colour_difference.h"
#include "spectral/colour_formulas.h"

namespace orvane {

struct AbPoint {
  double da = 0, db = 0;
};

// points directions evenly around, counter-clockwise from +a*. Each point lies where ΔE equals
// the limit to within 1e-9 of the limit (found by bisection along its direction); a direction
// whose ΔE stays below the limit out to 1000 units gives its point at 1000.
std::vector<AbPoint> ToleranceOutline(const DeltaEFormula& formula, const LabValues& standard, double limit,
                                      int points = 72);

}  // namespace orvane
