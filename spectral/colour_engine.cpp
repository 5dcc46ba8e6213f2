/*
 * Turns a reflectance spectrum into X, Y, Z, L*a*b* and chromaticity by weighted sums over the
 * bands. The weights and white points of the conditions are computed on first use, kept in
 * function-local statics and only read afterwards. ColourUnder chains the sum and the L*a*b*
 * conversion for one condition, so that colour and white belong together.
 */
#include "spectral/colour_engine.h"

#include <cmath>
#include <vector>

#include "spectral/colour_tables.h"
#include "spectral/reflectance.h"

namespace orvane {
namespace {

// WeightsFor reads the tables by the same index that Sum uses for the spectrum, so both grids must
// agree in count, start and step, or reflectances would meet the weights of another wavelength.
static_assert(kEngineBands == kCieTableRows && kEngineFirstNm == kCieTableFirstNm &&
              kEngineStepNm == kCieTableStepNm);

constexpr double kLabEpsilon = 216.0 / 24389.0;  // (6/29)^3
constexpr double kLabKappa = 24389.0 / 27.0;     // (29/3)^3

// S(λ)·x̄(λ), S(λ)·ȳ(λ), S(λ)·z̄(λ) and k of one condition, computed once.
struct ConditionWeights {
  std::array<double, kEngineBands> x, y, z;
  double k = 0;
};

constexpr size_t kConditionCount = 16;

size_t ConditionIndex(ColourCondition c) {
  // Runs from 0 for A/2 to 15 for F12/10; D65/10 is 3 · 2 + 1 = 7. It relies on the enumerators
  // counting from 0 without gaps, and kConditionCount must grow with them.
  return static_cast<size_t>(c.illuminant) * 2 + (c.observer == Observer::Deg10 ? 1 : 0);
}

ConditionWeights WeightsFor(ColourCondition c) {
  ConditionWeights w;
  double sumY = 0;
  for (int i = 0; i < kEngineBands; ++i) {
    const double s = IlluminantPower(c.illuminant, i);
    const ColourMatching m = ObserverAt(c.observer, i);
    w.x[i] = s * m.x;
    w.y[i] = s * m.y;
    w.z[i] = s * m.z;
    sumY += w.y[i];
  }
  w.k = 100.0 / sumY;
  return w;
}

const ConditionWeights& WeightsOf(ColourCondition condition) {
  static const std::array<ConditionWeights, kConditionCount> weights = [] {
    std::array<ConditionWeights, kConditionCount> all;
    // The band arrays have no initialiser, so each slot must be written here; AllConditions covers
    // the 16 indices once each.
    for (ColourCondition c : AllConditions()) all[ConditionIndex(c)] = WeightsFor(c);
    return all;
  }();
  return weights[ConditionIndex(condition)];
}

Tristimulus Sum(const ConditionWeights& w, const EngineSpectrum& rho) {
  double x = 0, y = 0, z = 0;
  for (int i = 0; i < kEngineBands; ++i) {
    x += w.x[i] * rho[i];
    y += w.y[i] * rho[i];
    z += w.z[i] * rho[i];
  }
  return {w.k * x, w.k * y, w.k * z};
}

double LabF(double t) {
  // The branches meet at ε = (6/29)³: the cube root gives 6/29 and the line gives (8 + 16)/116,
  // the same value. The line also keeps the slope finite near 0.
  return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0;
}

std::array<float, kEngineBands> EngineGrid() {
  std::array<float, kEngineBands> grid;
  for (int i = 0; i < kEngineBands; ++i) grid[i] = static_cast<float>(kEngineFirstNm + i * kEngineStepNm);
  return grid;
}

}  // namespace

EngineSpectrum EngineSpectrumOf(const SampleRecord& sample) {
  static const std::array<float, kEngineBands> grid = EngineGrid();
  const std::vector<float> percent = PerfectReflectorPercent(sample, grid);
  EngineSpectrum spectrum;
  // Percent becomes a fraction, so 100 turns into 1.0, the scale of the perfect reflector in
  // WhitePointOf.
  for (int i = 0; i < kEngineBands; ++i) spectrum[i] = percent[i] / 100.0;
  return spectrum;
}

Tristimulus TristimulusOf(const EngineSpectrum& spectrum, ColourCondition condition) {
  return Sum(WeightsOf(condition), spectrum);
}

Tristimulus WhitePointOf(ColourCondition condition) {
  // The same sum as a sample's, so that a perfect reflector is exactly the white.
  static const std::array<Tristimulus, kConditionCount> white = [] {
    std::array<Tristimulus, kConditionCount> w;
    EngineSpectrum perfect;
    perfect.fill(1.0);
    // Filling this table also initialises the one in WeightsOf. The dependency must stay one-way,
    // since a static that needs itself while being initialised is undefined behaviour.
    for (ColourCondition c : AllConditions()) w[ConditionIndex(c)] = TristimulusOf(perfect, c);
    return w;
  }();
  return white[ConditionIndex(condition)];
}

LabValues LabOf(const Tristimulus& xyz, ColourCondition condition) {
  const Tristimulus n = WhitePointOf(condition);
  const double fx = LabF(xyz.x / n.x), fy = LabF(xyz.y / n.y), fz = LabF(xyz.z / n.z);
  // For the white itself the three ratios are 1, which gives L* = 116 − 16 = 100 and a* = b* = 0.
  // For black each f is 16/116, which gives L* = 0.
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Chromaticity ChromaticityOf(const Tristimulus& xyz) {
  const double sum = xyz.x + xyz.y + xyz.z;
  return {xyz.x / sum, xyz.y / sum};
}

ConditionColour ColourUnder(const EngineSpectrum& spectrum, ColourCondition condition) {
  const Tristimulus xyz = TristimulusOf(spectrum, condition);
  return {condition, xyz, LabOf(xyz, condition)};
}

}  // namespace orvane
