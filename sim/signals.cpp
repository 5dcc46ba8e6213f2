/*
 * Computes the wavelength calibration and the pixel counts of white, dark and sample signals as
 * pure functions of the seed and a few indexes. The random quantities come from UnitNoise, which
 * holds no state, so calls may come in any order and repeat exactly. The calibration gives each
 * pixel the wavelength at which the white hump and the sample's reflectance are evaluated; a
 * sample is then scaled between the white and dark passed in.
 */
#include "sim/signals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvane::sim {
namespace {

// Noise streams, so that different quantities drawn from one seed are independent.
enum Stream : uint64_t {
  // These numbers feed the hash, so inserting or reordering entries changes the data a seed
  // produces.
  kCalibrationStream = 1,
  kWhiteGainStream,
  kWhiteNoiseStream,
  kDarkShapeStream,
  kDarkNoiseStream,
  kSampleShapeStream,
  kSampleNoiseStream,
};

// Three points of a typical instrument per channel (pixel number p, nm); the simulated
// calibration is the parabola through them plus small seed-dependent terms up to p^5.
struct AnchorPoints {
  double p[3];
  double nm[3];
};
constexpr AnchorPoints kNirAnchors{{1, 128, 256}, {590.433533, 865.783020, 1092.59082}};
constexpr AnchorPoints kVisAnchors{{1, 128, 256}, {321.818420, 600.839355, 808.979370}};

double Centred(uint64_t seed, uint64_t index) {
  return UnitNoise(seed, kCalibrationStream, index) - 0.5;
}

Polynomial MakePolynomial(const AnchorPoints& a, uint64_t seed, uint64_t channelIndex) {
  const double slope01 = (a.nm[1] - a.nm[0]) / (a.p[1] - a.p[0]);
  const double slope12 = (a.nm[2] - a.nm[1]) / (a.p[2] - a.p[1]);
  // Second divided difference of the anchors: for NIR (1.7719 - 2.1681) / 255, about -0.00155. The
  // lines below multiply the same parabola out into powers of p.
  const double curve = (slope12 - slope01) / (a.p[2] - a.p[0]);
  Polynomial c{};
  c[0] = a.nm[0] - slope01 * a.p[0] + curve * a.p[0] * a.p[1];
  c[1] = slope01 - curve * (a.p[0] + a.p[1]);
  c[2] = curve;
  const uint64_t base = channelIndex * 8;
  // Centred lies between -0.5 and 0.5, so c[0] shifts the scale by at most 1.5 nm, and c[5] adds
  // at most about 0.011 nm at p = 256. Eight indexes per channel keep the draws of the two
  // channels apart.
  c[0] += Centred(seed, base + 0) * 3.0;
  c[1] *= 1.0 + Centred(seed, base + 1) * 0.004;
  c[3] = Centred(seed, base + 3) * 2e-8;
  c[4] = Centred(seed, base + 4) * 2e-11;
  c[5] = Centred(seed, base + 5) * 2e-14;
  return c;
}

uint16_t ToCount(double value) {
  return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

// The exponent has no factor 1/2: width is the distance at which the value has dropped to 1/e, not
// a standard deviation.
double Gauss(double x, double centre, double width) {
  const double t = (x - centre) / width;
  return std::exp(-t * t);
}

uint64_t ChannelCode(Channel channel) { return channel == Channel::Nir ? 0x4e4952 : 0x564953; }

// Smooth reflectance of sample number sampleIndex as a function of wavelength, the same
// curve for both channels so that the joined spectrum is continuous.
struct Reflectance {
  double base, step, edge, edgeWidth, bump, bumpCentre, bumpWidth;
  double At(double nm) const {
    const double r = base + step / (1.0 + std::exp(-(nm - edge) / edgeWidth)) +
                     bump * Gauss(nm, bumpCentre, bumpWidth);
    // The terms can add up to almost 1.2 (0.30 + 0.65 + 0.25), hence the upper limit.
    return std::clamp(r, 0.02, 0.98);
  }
};

Reflectance MakeReflectance(uint64_t seed, uint64_t sampleIndex) {
  // Seven draws fit into the sixteen indexes of a sample, so neighbouring samples share none.
  auto u = [&](uint64_t k) { return UnitNoise(seed, kSampleShapeStream, sampleIndex * 16 + k); };
  return Reflectance{0.04 + 0.26 * u(0), 0.1 + 0.55 * u(1), 450 + 250 * u(2), 15 + 45 * u(3),
                     0.25 * u(4),        400 + 500 * u(5),  20 + 60 * u(6)};
}

}  // namespace

uint64_t MixBits(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

double UnitNoise(uint64_t seed, uint64_t stream, uint64_t index) {
  const uint64_t bits = MixBits(MixBits(MixBits(seed) ^ stream) ^ index);
  // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53 and
  // never 1.
  return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

Calibration MakeCalibration(uint64_t seed) {
  return Calibration{MakePolynomial(kNirAnchors, seed, 0), MakePolynomial(kVisAnchors, seed, 1)};
}

double EvaluatePolynomial(const Polynomial& c, int pixelIndex) {
  const double p = pixelIndex + 1.0;
  double sum = 0;
  for (int k = 5; k >= 0; --k) sum = sum * p + c[k];
  return sum;
}

std::array<uint8_t, kCalibrationBytes> CalibrationMemory(const Calibration& calibration) {
  std::array<uint8_t, kCalibrationBytes> memory{};
  size_t at = 0;
  for (const Polynomial* poly : {&calibration.nir, &calibration.vis}) {
    for (double coefficient : *poly) {
      uint64_t bits;
      std::memcpy(&bits, &coefficient, sizeof bits);
      // Shifting puts the low byte first whatever the host's byte order: 1.0 becomes 00 00 00 00
      // 00 00 f0 3f.
      for (int b = 0; b < 8; ++b) memory[at++] = static_cast<uint8_t>(bits >> (8 * b));
    }
  }
  return memory;
}

Signal WhiteSignal(const Calibration& calibration, Channel channel, uint64_t seed, uint64_t generation) {
  const bool nir = channel == Channel::Nir;
  const Polynomial& poly = nir ? calibration.nir : calibration.vis;
  // Lamp times detector response: one broad hump per channel, gain set by the seed.
  const double gain = 0.9 + 0.15 * UnitNoise(seed, kWhiteGainStream, ChannelCode(channel));
  // The highest NIR count is (3000 + 50000 * 1.05) * 1.002, about 55611, so the white stays below
  // the 65535 limit.
  const double peak = nir ? 50000 : 47000, centre = nir ? 820 : 600, width = nir ? 230 : 170;
  Signal white{};
  for (int i = 0; i < kPixels; ++i) {
    const double nm = EvaluatePolynomial(poly, i);
    // The factor 512 exceeds kPixels, so pixel numbers do not run into the next block of indexes.
    const double noise =
        UnitNoise(seed, kWhiteNoiseStream, (MixBits(generation) ^ ChannelCode(channel)) * 512 + i) - 0.5;
    white[i] = ToCount((3000 + peak * gain * Gauss(nm, centre, width)) * (1.0 + 0.004 * noise));
  }
  return white;
}

Signal DarkSignal(Channel channel, uint64_t seed, uint64_t generation) {
  const double phase = 6.283 * UnitNoise(seed, kDarkShapeStream, ChannelCode(channel));
  const double level = 1200 + 600 * UnitNoise(seed, kDarkShapeStream, ChannelCode(channel) + 1);
  Signal dark{};
  for (int i = 0; i < kPixels; ++i) {
    const double noise =
        UnitNoise(seed, kDarkNoiseStream, (MixBits(generation) ^ ChannelCode(channel)) * 512 + i) - 0.5;
    // Stays between 930 and 2070, below the white's lowest count of 2994, which keeps white minus
    // dark positive in SampleSignal.
    dark[i] = ToCount(level + 250 * std::sin(0.05 * i + phase) + 40 * noise);
  }
  return dark;
}

Signal SampleSignal(const Calibration& calibration, Channel channel, uint64_t seed, uint64_t sampleIndex,
                    uint64_t shapeIndex, const Signal& white, const Signal& dark) {
  const Polynomial& poly = channel == Channel::Nir ? calibration.nir : calibration.vis;
  const Reflectance reflectance = MakeReflectance(seed, shapeIndex);
  Signal signal{};
  for (int i = 0; i < kPixels; ++i) {
    const double span = static_cast<double>(white[i]) - dark[i];
    const double noise =
        UnitNoise(seed, kSampleNoiseStream, (MixBits(sampleIndex) ^ ChannelCode(channel)) * 512 + i) - 0.5;
    // Inverse of (signal - dark) / (white - dark): dark 1500, white 41500 and reflectance 0.5 give
    // 21500, with noise of at most 60 counts.
    signal[i] = ToCount(dark[i] + span * (reflectance.At(EvaluatePolynomial(poly, i)) + 0.003 * noise));
  }
  return signal;
}

}  // namespace orvane::sim
