/*
 * Computes how far a sample's L*a*b* colour lies from a reference: the plain distance, CIEDE2000
 * and the signed components. ComputeColourDifference gathers them by calling the two ΔE functions.
 * Angles are held in radians, and the constants that CIEDE2000 gives in degrees go through
 * kDegree.
 */
#include "spectral/colour_difference.h"

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kPow25To7 = 6103515625.0;  // 25^7

double Chroma(double a, double b) { return std::hypot(a, b); }

// Hue angle in radians, 0 .. 2π; 0 for a neutral colour.
double HueAngle(double a, double b) {
  // atan2 tells signed zeros apart and would give π for b = 0, a = -0, so the neutral case is
  // settled first.
  if (a == 0 && b == 0) return 0;
  double h = std::atan2(b, a);
  return h < 0 ? h + 2 * kPi : h;
}

}  // namespace

double DeltaE76(const LabValues& r, const LabValues& s) {
  return std::sqrt((s.l - r.l) * (s.l - r.l) + (s.a - r.a) * (s.a - r.a) + (s.b - r.b) * (s.b - r.b));
}

// Sharma, Wu and Dalal's formulation, including their conventions for neutral colours and for
// hue angles exactly 180° apart.
double DeltaE2000(const LabValues& r, const LabValues& s, double kL, double kC, double kH) {
  const double cMean = (Chroma(r.a, r.b) + Chroma(s.a, s.b)) / 2;
  const double c7 = std::pow(cMean, 7);
  // g falls from 0.5 for neutral pairs towards 0 for strong colours. At a mean chroma of 25 both
  // powers are equal and g = 0.5·(1 − sqrt(0.5)), about 0.146.
  const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + kPow25To7)));
  const double a1 = (1 + g) * r.a, a2 = (1 + g) * s.a;
  const double c1 = Chroma(a1, r.b), c2 = Chroma(a2, s.b);
  const double h1 = HueAngle(a1, r.b), h2 = HueAngle(a2, s.b);

  const double dLp = s.l - r.l;
  const double dCp = c2 - c1;
  double dhp = 0;
  if (c1 * c2 != 0) {
    dhp = h2 - h1;
    // Takes the short way round: from 350° to 10° the raw difference is −340°, which becomes +20°.
    if (dhp > kPi) dhp -= 2 * kPi;
    else if (dhp < -kPi) dhp += 2 * kPi;
  }
  const double dHp = 2 * std::sqrt(c1 * c2) * std::sin(dhp / 2);

  const double lMean = (r.l + s.l) / 2;
  const double cpMean = (c1 + c2) / 2;
  double hMean = h1 + h2;
  if (c1 * c2 != 0) {
    // Hues of 350° and 20° are more than 180° apart and sum to 370°, so the mean is (370 − 360)/2
    // = 5°, not 185°. When one colour is neutral its angle is 0, and the undivided sum is already
    // the other colour's hue.
    if (std::fabs(h1 - h2) <= kPi) hMean /= 2;
    else hMean = hMean < 2 * kPi ? (hMean + 2 * kPi) / 2 : (hMean - 2 * kPi) / 2;
  }
  const double t = 1 - 0.17 * std::cos(hMean - 30 * kDegree) + 0.24 * std::cos(2 * hMean) +
                   0.32 * std::cos(3 * hMean + 6 * kDegree) - 0.20 * std::cos(4 * hMean - 63 * kDegree);
  // The rotation peaks at 30° for a mean hue of 275° and fades quickly on both sides. rt is
  // therefore never positive, and it lowers the result when chroma and hue terms have the same
  // sign.
  const double dTheta = 30 * kDegree * std::exp(-std::pow((hMean / kDegree - 275) / 25, 2));
  const double cp7 = std::pow(cpMean, 7);
  const double rc = 2 * std::sqrt(cp7 / (cp7 + kPow25To7));
  const double l50 = (lMean - 50) * (lMean - 50);
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sc = 1 + 0.045 * cpMean;
  const double sh = 1 + 0.015 * cpMean * t;
  const double rt = -std::sin(2 * dTheta) * rc;

  const double lTerm = dLp / (kL * sl), cTerm = dCp / (kC * sc), hTerm = dHp / (kH * sh);
  return std::sqrt(lTerm * lTerm + cTerm * cTerm + hTerm * hTerm + rt * cTerm * hTerm);
}

double DeltaE2000(const LabValues& r, const LabValues& s) { return DeltaE2000(r, s, 1, 1, 1); }

ColourDifference ComputeColourDifference(const LabValues& r, const LabValues& s) {
  ColourDifference d;
  d.dL = s.l - r.l;
  d.da = s.a - r.a;
  d.db = s.b - r.b;
  const double c1 = Chroma(r.a, r.b), c2 = Chroma(s.a, s.b);
  d.dC = c2 - c1;
  d.dEab = DeltaE76(r, s);
  // 2·sqrt(C1·C2)·sin(Δh/2) has the magnitude of sqrt(ΔE*ab² − ΔL*² − ΔC*²) without its
  // cancellation near zero, and the sign of the hue's turn once Δh is taken the short way round.
  double dh = HueAngle(s.a, s.b) - HueAngle(r.a, r.b);
  // The angles here come from the plain a*, not the stretched a1 of DeltaE2000, so dH is not that
  // function's hue term.
  if (dh > kPi) dh -= 2 * kPi;
  else if (dh < -kPi) dh += 2 * kPi;
  d.dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2);
  d.dE00 = DeltaE2000(r, s);
  return d;
}

}  // namespace orvane
