/*
 * Builds a spectral set-up from the wavelength files or from calibrated tables, then publishes it
 * to readers as a shared pointer to const, swapped under a mutex. Both builders fill the two
 * wavelength tables before choosing the joining pixels; band pixels and band tables come from the
 * VIS file or the defaults.
 */
#include "spectral/spectral_setup.h"

#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

namespace orvane {
namespace {

// Band pixels and tables from one read of nm/vis.nm. False when it could not be read.
bool TakeVisFile(SpectralSetup& setup, const std::filesystem::path& programFolder) {
  if (ReadWavelengthFileValues(WavelengthFilePath(programFolder, kVisChannelName),
                               setup.visFileValues)) {
    setup.bandPixel = BandPixelsFor(setup.visFileValues);
    // Takes the band pixels as input, so they must be set first.
    setup.bandTables = BandTablesForWavelengths(setup.visFileValues, setup.bandPixel);
    return true;
  }
  const PixelFloats& defaults = DefaultVisWavelengths();
  setup.bandPixel = BandPixelsFor(std::vector<double>(defaults.begin(), defaults.end()));
  setup.bandTables = DefaultBandTables();
  return false;
}

// Both tables must be filled already: with all zeros, VIS pixel 0 wins the tie and no NIR pixel
// lies above it, leaving both indices 0.
void ChooseJoin(SpectralSetup& setup) {
  ChooseJoinIndices(setup.nirWavelengths, setup.visWavelengths, setup.visJoinIndex,
                    setup.nirJoinIndex);
}

}  // namespace

SpectralSetup LoadSpectralSetup(const std::filesystem::path& programFolder) {
  SpectralSetup setup;
  std::vector<double> nirValues;
  if (ReadWavelengthFileValues(WavelengthFilePath(programFolder, kNirChannelName), nirValues)) {
    FillWavelengthTable(nirValues, setup.nirWavelengths);
  } else {
    setup.nirWavelengths = DefaultNirWavelengths();
  }
  if (TakeVisFile(setup, programFolder)) {
    FillWavelengthTable(setup.visFileValues, setup.visWavelengths);
  } else {
    setup.visWavelengths = DefaultVisWavelengths();
  }
  ChooseJoin(setup);
  return setup;
}

SpectralSetup CalibratedSpectralSetup(const std::filesystem::path& programFolder,
                                      const PixelFloats& nirWavelengths,
                                      const PixelFloats& visWavelengths) {
  SpectralSetup setup;
  setup.nirWavelengths = nirWavelengths;
  setup.visWavelengths = visWavelengths;
  ChooseJoin(setup);
  // The result is ignored because the given VIS table stays either way; without the file, band
  // pixels follow the default table, not visWavelengths.
  TakeVisFile(setup, programFolder);
  return setup;
}

std::shared_ptr<const SpectralSetup> SharedSpectralSetup::get() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void SharedSpectralSetup::Replace(SpectralSetup setup) {
  // Built before locking, so readers wait only for the pointer swap.
  auto replacement = std::make_shared<const SpectralSetup>(std::move(setup));
  std::lock_guard lock(mutex_);
  current_ = std::move(replacement);
}

}  // namespace orvane
