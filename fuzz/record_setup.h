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
#include "spectral/wavelength_tables.h"

namespace orvane::fuzz {

// What a connection derives from the calibration text once, not per record: wavelength tables,
// joining pixels, band pixels and band tables.
struct ConnectionTables {
  std::string calibration;
  PixelFloats nir{}, vis{};
  int32_t visJoin = 0, nirJoin = 0;
  BandInts bandPixel{};
  BandTables bands;
};

// The same text gives the same tables, so the last ones are kept: mutations mostly change the
// reply, and deriving the tables for every input (the band search alone is 36 x 256
// comparisons) cost more than decoding it. The calibration target fuzzes the derivation itself.
inline const ConnectionTables& TablesFor(std::string_view calibration) {
  static ConnectionTables last;
  static bool made = false;
  if (made && last.calibration == calibration) return last;
  last.calibration = calibration;
  DecodeWavelengthCalibration(calibration, last.nir, last.vis);
  ChooseJoinIndices(last.nir, last.vis, last.visJoin, last.nirJoin);
  const std::vector<double> vis(last.vis.begin(), last.vis.end());
  last.bandPixel = BandPixelsFor(vis);
  last.bands = BandTablesForWavelengths(vis, last.bandPixel);
  made = true;
  return last;
}

// Flag byte; bit 0: a 192-character calibration text follows (else the default tables). Then
// white and dark as two 16-bit values for every pixel of both channels.
inline DecodeContext DecodeContextFrom(FuzzInput& input, const ConnectionTables*& tables) {
  tables = &TablesFor(input.Byte() & 1 ? input.Bytes(kCalibrationTextLength) : "");
  DecodeContext context;
  context.nirWavelengths = tables->nir;
  context.visWavelengths = tables->vis;
  context.visJoinIndex = tables->visJoin;
  context.nirJoinIndex = tables->nirJoin;
  const int32_t white = input.Length(), dark = input.Length();
  for (PixelInts* whites : {&context.nirWhite, &context.visWhite}) whites->fill(white);
  for (PixelInts* darks : {&context.nirDark, &context.visDark}) darks->fill(dark);
  return context;
}

// What storing adds to a received record, without the file.
inline void CompleteRecord(SampleRecord& record, const ConnectionTables& tables) {
  record.nir.wavelength = tables.nir;
  record.vis.wavelength = tables.vis;
  ComputePixelReflectances(record.nir);
  ComputePixelReflectances(record.vis);
  ComputeBandValues(record, tables.bandPixel, tables.bands);
  StoreColour(record, ColourFromBands(OwnBandReflectance(record), tables.bands));
}

}  // namespace orvane::fuzz
