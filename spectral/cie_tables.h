// Built-in CIE tables on their fine grids: the 1964 10° standard observer and illuminant D65
// (395 to 755 nm, 5 nm) and the white plate's reflectance (390 to 760 nm, 10 nm). The band
// tables are derived from them; they never change at run time.
#pragma once

#include <array>

namespace orvane {

struct ObserverValues {
  float x, y, z;  // x̄10, ȳ10, z̄10
};

constexpr int kCieFineRows = 73;
constexpr double kCieFineFirstNm = 395.0;
constexpr double kCieFineStepNm = 5.0;

// Row j holds the values at kCieFineFirstNm + j * kCieFineStepNm.
extern const std::array<ObserverValues, kCieFineRows> kObserver10Fine;
extern const std::array<float, kCieFineRows> kD65Fine;  // relative power, 100 at 560 nm

constexpr int kWhiteStandardFineRows = 38;
constexpr double kWhiteStandardFineFirstNm = 390.0;
constexpr double kWhiteStandardFineStepNm = 10.0;

// Reflectance of the white plate in percent.
extern const std::array<float, kWhiteStandardFineRows> kWhiteStandardFine;

}  // namespace orvane
