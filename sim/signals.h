// The simulated optics: a per-instrument wavelength calibration and smooth, deterministic
// white, dark and sample signals for both channels, all derived from the seed.
#pragma once

#include <array>
#include <cstdint>

namespace orvane::sim {

constexpr int kPixels = 256;
constexpr int kCalibrationBytes = 96;

using Signal = std::array<uint16_t, kPixels>;
using Polynomial = std::array<double, 6>;  // c0..c5, evaluated at p = pixel index + 1

enum class Channel { Nir, Vis };

struct Calibration {
  Polynomial nir{};
  Polynomial vis{};
};

struct ChannelSignals {
  Signal signal{};
  Signal white{};
  Signal dark{};
};

// A seeded 64-bit mixer; the same inputs give the same numbers on every platform.
uint64_t MixBits(uint64_t x);
// A uniform number in [0, 1) drawn from (seed, stream, index).
double UnitNoise(uint64_t seed, uint64_t stream, uint64_t index);

Calibration MakeCalibration(uint64_t seed);
double EvaluatePolynomial(const Polynomial& c, int pixelIndex);
// The 96 bytes of the calibration memory: NIR c0..c5, then VIS c0..c5, little-endian doubles.
std::array<uint8_t, kCalibrationBytes> CalibrationMemory(const Calibration& calibration);

// generation numbers the successive reference measurements; sampleIndex the samples (their
// noise), shapeIndex the reflectance curve (sampleIndex unless one sample is measured again).
Signal WhiteSignal(const Calibration& calibration, Channel channel, uint64_t seed, uint64_t generation);
Signal DarkSignal(Channel channel, uint64_t seed, uint64_t generation);
Signal SampleSignal(const Calibration& calibration, Channel channel, uint64_t seed, uint64_t sampleIndex,
                    uint64_t shapeIndex, const Signal& white, const Signal& dark);

}  // namespace orvane::sim
