// What the colour computation and the store need of one program folder's wavelength files,
// read once: at start from the files, and again after the connection sequence wrote them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "spectral/band_tables.h"
#include "spectral/sample_record.h"

namespace orvane {

struct SpectralSetup {
  // Pixel wavelengths of both channels and the pixels where VIS and NIR are joined.
  PixelFloats nirWavelengths{}, visWavelengths{};
  int32_t visJoinIndex = 0;
  int32_t nirJoinIndex = 0;
  // nm/vis.nm as read (line 2 onward, at most 256 values); empty when it could not be read.
  std::vector<double> visFileValues;
  // The VIS pixel of each colour band and the band tables corrected to its wavelength.
  BandInts bandPixel{};
  BandTables bandTables = DefaultBandTables();
};

// Reads nm/nir.nm and nm/vis.nm of programFolder once each. A missing or unreadable file gives
// that channel's default table; entries after a short file's last line stay 0. The band pixels
// come from the VIS file's values (from the default VIS table when it is missing), the band
// tables from the file (the default tables when it is missing).
SpectralSetup LoadSpectralSetup(const std::filesystem::path& programFolder);

// After the connection sequence wrote the wavelength files: the tables become the calibrated
// ones given (even when writing a file failed), the joining pixels are chosen anew, and the band
// pixels and tables are taken from nm/vis.nm as it now stands.
void RefreshSpectralSetup(SpectralSetup& setup, const std::filesystem::path& programFolder,
                          const PixelFloats& nirWavelengths, const PixelFloats& visWavelengths);

}  // namespace orvane
