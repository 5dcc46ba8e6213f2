// The metamerism index on a sample against itself, a uniformly darker copy, and a metameric
// pair that matches exactly under the reference condition.
#include "spectral/metamerism.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

constexpr ColourCondition kD65{Illuminant::D65, Observer::Deg10};
constexpr ColourCondition kA{Illuminant::A, Observer::Deg10};
constexpr ColourCondition kF11{Illuminant::F11, Observer::Deg10};

EngineSpectrum Smooth(double base, double amplitude, double centreNm) {
  EngineSpectrum s;
  for (int i = 0; i < kEngineBands; ++i) {
    const double nm = kEngineFirstNm + i * kEngineStepNm;
    s[i] = base + amplitude * std::exp(-std::pow((nm - centreNm) / 60, 2));
  }
  return s;
}

// The standard plus a wavy curve with its X, Y and Z under the condition taken out (a
// metameric black): the pair matches there and nowhere else.
EngineSpectrum MetamerOf(const EngineSpectrum& standard, ColourCondition condition) {
  std::array<EngineSpectrum, 3> basis{};  // the rows of the summation, made orthonormal
  for (int i = 0; i < kEngineBands; ++i) {
    EngineSpectrum unit{};
    unit[i] = 1;
    const Tristimulus t = TristimulusOf(unit, condition);
    basis[0][i] = t.x, basis[1][i] = t.y, basis[2][i] = t.z;
  }
  auto dot = [](const EngineSpectrum& a, const EngineSpectrum& b) {
    double sum = 0;
    for (int i = 0; i < kEngineBands; ++i) sum += a[i] * b[i];
    return sum;
  };
  for (size_t r = 0; r < basis.size(); ++r) {
    for (size_t q = 0; q < r; ++q) {
      const double d = dot(basis[r], basis[q]);
      for (int i = 0; i < kEngineBands; ++i) basis[r][i] -= d * basis[q][i];
    }
    const double norm = std::sqrt(dot(basis[r], basis[r]));
    for (double& v : basis[r]) v /= norm;
  }
  EngineSpectrum wave;
  for (int i = 0; i < kEngineBands; ++i) wave[i] = 0.15 * std::sin(i * 0.35);
  for (const EngineSpectrum& b : basis) {
    const double d = dot(wave, b);
    for (int i = 0; i < kEngineBands; ++i) wave[i] -= d * b[i];
  }
  EngineSpectrum metamer = standard;
  for (int i = 0; i < kEngineBands; ++i) metamer[i] += wave[i];
  return metamer;
}

TEST(Metamerism, ZeroForTheSampleItselfAndForAUniformlyDarkerCopy) {
  const EngineSpectrum standard = Smooth(0.2, 0.5, 520);
  EngineSpectrum darker = standard;
  for (double& v : darker) v *= 0.7;
  for (ColourCondition reference : {kD65, kA}) {
    for (ColourCondition test : {kA, kF11, ColourCondition{Illuminant::F2, Observer::Deg2}}) {
      EXPECT_EQ(MetamerismIndex(standard, standard, reference, test), 0.0);
      // The ratio of the pair is the same under every light: the correction takes all of it.
      EXPECT_NEAR(MetamerismIndex(standard, darker, reference, test), 0.0, 1e-9);
      EXPECT_GT(DeltaE2000(ColourUnder(standard, test).lab, ColourUnder(darker, test).lab), 5);
    }
  }
}

TEST(Metamerism, AnExactMatchUnderTheReferenceGivesThePlainDifferenceUnderTheTest) {
  const EngineSpectrum standard = Smooth(0.25, 0.4, 600);
  const EngineSpectrum metamer = MetamerOf(standard, kD65);
  EXPECT_LT(DeltaE2000(ColourUnder(standard, kD65).lab, ColourUnder(metamer, kD65).lab), 1e-9);
  for (const char* formula : {"00", "76", "cmc:2:1", "94t"}) {
    const DeltaEFormula f = *ParseFormula(formula);
    for (ColourCondition test : {kA, kF11}) {
      const double plain = DeltaE(f, ColourUnder(standard, test).lab, ColourUnder(metamer, test).lab);
      EXPECT_GT(plain, 0.5) << formula;
      EXPECT_NEAR(MetamerismIndex(standard, metamer, kD65, test, f), plain, 1e-9) << formula;
    }
  }
}

TEST(Metamerism, CorrectionOfEachCoordinate) {
  const Tristimulus corrected = CorrectedForMetamerism({40, 50, 60}, {20, 50, 30}, {10, 11, 12});
  EXPECT_EQ(corrected.x, 20.0);
  EXPECT_EQ(corrected.y, 11.0);
  EXPECT_EQ(corrected.z, 24.0);
  // A coordinate 0 for both needs no correction; 0 for the sample alone has none.
  EXPECT_EQ(CorrectedForMetamerism({0, 1, 1}, {0, 1, 1}, {3, 1, 1}).x, 3.0);
  EXPECT_TRUE(std::isnan(CorrectedForMetamerism({1, 1, 1}, {0, 1, 1}, {3, 1, 1}).x));
}

}  // namespace
}  // namespace orvane
