// The device state the record decoders work with, taken from the input the way the program
// gets it from the instrument (calibration text, reference signals), and the completion a
// received record goes through before it is stored (reflectances, band values, colour).
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "spectral/band_tables.h"
#include "spectral/colorimetry.h"
#include "spectral/record_decoding.h"
#include "spectral/reflectance.h"
#include "spectral/spectral_setup.h"
#include "spectral/wavelength_tables.h"

namespace orvane::fuzz {

// What a connection derives from the calibration text once, not per record: the spectral
// set-up (wavelength tables, joining pixels, band pixels and band tables).
struct ConnectionTables {
  std::string calibration;
  SpectralSetup setup;
};

// The same text gives the same tables, so the last ones are kept: mutations mostly change the
// reply, and deriving the tables for every input (the band search alone is 36 x 256
// comparisons) cost more than decoding it. The calibration target fuzzes the derivation itself.
inline const ConnectionTables& TablesFor(std::string_view calibration) {
  static ConnectionTables last;
  static bool made = false;
  if (made && last.calibration == calibration) return last;
  last.calibration = calibration;
  SpectralSetup& setup = last.setup;
  DecodeWavelengthCalibration(calibration, setup.nirWavelengths, setup.visWavelengths);
  ChooseJoinIndices(setup.nirWavelengths, setup.visWavelengths, setup.visJoinIndex,
                    setup.nirJoinIndex);
  const std::vector<double> vis(setup.visWavelengths.begin(), setup.visWavelengths.end());
  setup.bandPixel = BandPixelsFor(vis);
  setup.bandTables = BandTablesForWavelengths(vis, setup.bandPixel);
  made = true;
  return last;
}

// The tables and the device reference the decoders read.
struct DecodeInput {
  const ConnectionTables* tables = nullptr;
  DeviceReference reference;

  DecodeContext context() const { return {tables->setup, reference}; }
};

// Flag byte; bit 0: a 192-character calibration text follows (else the default tables). Then
// white and dark as two 16-bit values for every pixel of both channels.
inline DecodeInput DecodeInputFrom(FuzzInput& input) {
  DecodeInput decode;
  decode.tables = &TablesFor(input.Byte() & 1 ? input.Bytes(kCalibrationTextLength) : "");
  const int32_t white = input.Length(), dark = input.Length();
  for (PixelInts* whites : {&decode.reference.nirWhite, &decode.reference.visWhite}) whites->fill(white);
  for (PixelInts* darks : {&decode.reference.nirDark, &decode.reference.visDark}) darks->fill(dark);
  return decode;
}

// What storing adds to a received record, without the file.
inline void CompleteRecord(SampleRecord& record, const ConnectionTables& tables) {
  const SpectralSetup& setup = tables.setup;
  record.nir.wavelength = setup.nirWavelengths;
  record.vis.wavelength = setup.visWavelengths;
  ComputePixelReflectances(record.nir);
  ComputePixelReflectances(record.vis);
  ComputeBandValues(record, setup.bandPixel, setup.bandTables);
  StoreColour(record, ColourFromBands(OwnBandReflectance(record), setup.bandTables));
}

}  // namespace orvane::fuzz
