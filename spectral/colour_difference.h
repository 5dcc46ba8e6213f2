// Colour difference of two L*a*b* colours: the CIE 1976 components and ΔE*ab, and CIEDE2000
// (the parametric factors kL = kC = kH = 1 unless given). The other formulas (CIE94, CMC) are
// in colour_formulas.h. Sample 1 is the reference (the comparison
// sample), sample 2 the one judged: every Δ is sample 2 minus sample 1.
#pragma once

namespace orvane {

struct LabValues {
  double l = 0, a = 0, b = 0;
};

struct ColourDifference {
  double dL = 0;     // ΔL*
  double da = 0;     // Δa*
  double db = 0;     // Δb*
  double dC = 0;     // ΔC*ab
  double dH = 0;     // ΔH*ab, signed like the hue angle's change (counter-clockwise positive)
  double dEab = 0;   // ΔE*ab (CIE 1976)
  double dE00 = 0;   // ΔE00 (CIEDE2000)
};

double DeltaE76(const LabValues& reference, const LabValues& sample);
double DeltaE2000(const LabValues& reference, const LabValues& sample);
double DeltaE2000(const LabValues& reference, const LabValues& sample, double kL, double kC, double kH);
ColourDifference ComputeColourDifference(const LabValues& reference, const LabValues& sample);

// The verdict on a tolerance: within it (ΔE00 <= tolerance) passes; not a number fails.
inline bool WithinTolerance(double dE00, double tolerance) { return dE00 <= tolerance; }

}  // namespace orvane
