// The device state the record decoders work with, taken from the input the way the program
// gets it from the instrument (calibration text, reference signals), and the completion a
// received record goes through before it is stored (reflectances, band values, colour).
#pragma once

#include <vector>

#include "fuzz/fuzz_input.h"
#include "spectral/band_tables.h"
#include "spectral/colorimetry.h"
#include "spectral/record_decoding.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

namespace orvane::fuzz {

// Flag byte; bit 0: a 192-character calibration text follows (else the default tables). Then
// white and dark as two 16-bit values for every pixel of both channels.
inline DecodeContext DecodeContextFrom(FuzzInput& input) {
  DecodeContext context;
  const uint8_t flags = input.Byte();
  std::string_view calibration = flags & 1 ? input.Bytes(kCalibrationTextLength) : "";
  DecodeWavelengthCalibration(calibration, context.nirWavelengths, context.visWavelengths);
  ChooseJoinIndices(context.nirWavelengths, context.visWavelengths, context.visJoinIndex,
                    context.nirJoinIndex);
  const int32_t white = input.Length(), dark = input.Length();
  for (PixelInts* whites : {&context.nirWhite, &context.visWhite}) whites->fill(white);
  for (PixelInts* darks : {&context.nirDark, &context.visDark}) darks->fill(dark);
  return context;
}

// What storing adds to a received record, without the file.
inline void CompleteRecord(SampleRecord& record, const DecodeContext& context) {
  record.nir.wavelength = context.nirWavelengths;
  record.vis.wavelength = context.visWavelengths;
  ComputePixelReflectances(record.nir);
  ComputePixelReflectances(record.vis);
  const std::vector<double> vis(context.visWavelengths.begin(), context.visWavelengths.end());
  const BandInts bandPixel = BandPixelsFor(vis);
  const BandTables tables = BandTablesForWavelengths(vis, bandPixel);
  ComputeBandValues(record, bandPixel, tables);
  StoreColour(record, ColourFromBands(OwnBandReflectance(record), tables));
}

}  // namespace orvane::fuzz
