// Per-band tables of the colour computation (observer, illuminant, white plate), corrected to
// the wavelengths the chosen VIS pixels really see, because the pixel nearest a band centre
// may sit up to about a nanometre away from it.
#pragma once

#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

struct BandTables {
  BandFloats xBar{}, yBar{}, zBar{};  // CIE 1964 10° observer
  BandFloats illuminant{};            // D65
  BandFloats whiteStandard{};         // white plate reflectance in percent

  bool operator==(const BandTables&) const = default;
};

// The tables at the nominal band centres 400, 410, ..., 750 nm.
const BandTables& DefaultBandTables();

// Tables corrected for the VIS wavelength file's values (line 2 onward, pixel order):
// band k is corrected to the wavelength of pixel bandPixel[k]. A band whose pixel has no value
// keeps its defaults; a wavelength at or above 755 nm gives the default tables throughout.
BandTables BandTablesForWavelengths(const std::vector<double>& visWavelengths,
                                    const BandInts& bandPixel);

}  // namespace orvane
