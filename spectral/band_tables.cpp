#include "spectral/band_tables.h"

#include <algorithm>

#include "spectral/cie_tables.h"

namespace orvane {
namespace {

constexpr double kBandFirstNm = 400.0;
constexpr double kBandStepNm = 10.0;

// Fine row of each band centre: 400 nm is row 1 of the CIE tables and of the white standard.
constexpr int CieRowOfBand(int k) { return 1 + 2 * k; }
constexpr int WhiteRowOfBand(int k) { return 1 + k; }

BandTables MakeDefaults() {
  BandTables t;
  for (int k = 0; k < BandCount; ++k) {
    const ObserverValues& o = kObserver10Fine[CieRowOfBand(k)];
    t.xBar[k] = o.x;
    t.yBar[k] = o.y;
    t.zBar[k] = o.z;
    t.illuminant[k] = kD65Fine[CieRowOfBand(k)];
    t.whiteStandard[k] = kWhiteStandardFine[WhiteRowOfBand(k)];
  }
  return t;
}

// First row whose wavelength lies above the given one: 1..rows-1, 0 when the wavelength lies
// below the first row (no lower row to take a slope from), rows when there is none.
int FirstRowAbove(double wavelength, double firstNm, double stepNm, int rows) {
  for (int j = 0; j < rows; ++j) {
    if (firstNm + stepNm * j > wavelength) return j;
  }
  return rows;
}

float Corrected(float nominal, double offset, float upper, float lower, double step) {
  return static_cast<float>(nominal + offset * (static_cast<double>(upper) - lower) / step);
}

}  // namespace

const BandTables& DefaultBandTables() {
  static const BandTables defaults = MakeDefaults();
  return defaults;
}

BandTables BandTablesForWavelengths(const std::vector<double>& visWavelengths,
                                    const BandInts& bandPixel) {
  const BandTables& defaults = DefaultBandTables();
  BandTables t = defaults;
  for (int k = 0; k < BandCount; ++k) {
    int p = bandPixel[k];
    if (p < 0 || static_cast<size_t>(p) >= visWavelengths.size()) continue;  // no line: defaults
    double actual = visWavelengths[p];
    double offset = actual - (kBandFirstNm + kBandStepNm * k);

    int j = FirstRowAbove(actual, kCieFineFirstNm, kCieFineStepNm, kCieFineRows);
    if (j == kCieFineRows) return defaults;  // at or above 755 nm, or not a number
    if (j > 0) {
      const ObserverValues& hi = kObserver10Fine[j];
      const ObserverValues& lo = kObserver10Fine[j - 1];
      t.xBar[k] = Corrected(defaults.xBar[k], offset, hi.x, lo.x, kCieFineStepNm);
      t.yBar[k] = Corrected(defaults.yBar[k], offset, hi.y, lo.y, kCieFineStepNm);
      t.zBar[k] = Corrected(defaults.zBar[k], offset, hi.z, lo.z, kCieFineStepNm);
      t.illuminant[k] =
          Corrected(defaults.illuminant[k], offset, kD65Fine[j], kD65Fine[j - 1], kCieFineStepNm);
    }

    int w = FirstRowAbove(actual, kWhiteStandardFineFirstNm, kWhiteStandardFineStepNm,
                          kWhiteStandardFineRows);
    if (w == kWhiteStandardFineRows) {
      t.whiteStandard = defaults.whiteStandard;
    } else if (w > 0) {
      t.whiteStandard[k] = Corrected(defaults.whiteStandard[k], offset, kWhiteStandardFine[w],
                                     kWhiteStandardFine[w - 1], kWhiteStandardFineStepNm);
    }
  }
  return t;
}

}  // namespace orvane
