// What the decoder, the colour computation, the store and the display need of one program
// folder's wavelength files, read once: at start from the files, and again after the connection
// sequence wrote them. A set-up is never changed once made; a new calibration replaces it whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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

// After the connection sequence wrote the wavelength files: the calibrated tables given (even
// when writing a file failed), the joining pixels chosen for them, and the band pixels and
// tables of nm/vis.nm as it now stands.
SpectralSetup CalibratedSpectralSetup(const std::filesystem::path& programFolder,
                                      const PixelFloats& nirWavelengths,
                                      const PixelFloats& visWavelengths);

// The program's one set-up, read on the worker's thread (decoding) and the owner's (storing,
// showing): each reader keeps the whole set-up it took for as long as it works with it, and a
// replacement never changes a set-up in use.
class SharedSpectralSetup {
 public:
  std::shared_ptr<const SpectralSetup> get() const;
  void Replace(SpectralSetup setup);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const SpectralSetup> current_ = std::make_shared<const SpectralSetup>();
};

}  // namespace orvane
