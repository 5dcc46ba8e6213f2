// Reflectance per pixel, per colour band and as the joined VIS/NIR spectrum, the choice of the
// joining pixels, the linear resampling onto whole nanometres used by the export, and the joined
// spectrum relative to a perfect reflector.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "spectral/band_tables.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"

namespace orvane {

constexpr double kJoinWavelengthNm = 700.0;

// (signal - dark) / (white - dark) in single precision; equal white and dark give nan/inf.
float PixelReflectance(int32_t signal, int32_t white, int32_t dark);

// Reflectance of all 256 pixels of a channel from its own signal, white and dark.
void ComputePixelReflectances(ChannelData& channel);

// Fills bandPixel, bandWhite (scaled to a perfect reflector by the white standard), bandDark
// and bandReflectance from the record's VIS data. A signal below the dark value counts as the
// dark value here only.
void ComputeBandValues(SampleRecord& record, const BandInts& bandPixel, const BandTables& tables);

// Band reflectances of the record against the custom reference; a zero custom white or dark
// at a band pixel falls back to the record's own band value.
BandFloats CustomBandReflectance(const SampleRecord& record, const CustomReference& reference,
                                 const BandTables& tables);

// Appends VIS pixels 0..visJoin and NIR pixels nirJoin..255 to the two lists (not emptied),
// the NIR reflectances shifted so that the first NIR point meets the last VIS point.
// Appends nothing when an index lies outside 0..255.
void JoinSpectra(int32_t visJoin, int32_t nirJoin, const PixelFloats& visWavelengths,
                 const PixelInts& visSignal, const PixelInts& visWhite, const PixelInts& visDark,
                 const PixelFloats& nirWavelengths, const PixelInts& nirSignal,
                 const PixelInts& nirWhite, const PixelInts& nirDark,
                 std::vector<float>& outWavelengths, std::vector<float>& outReflectances);

// Number of points JoinSpectra appends for the pair (0 when it appends nothing).
int JoinedPointCount(int32_t visJoin, int32_t nirJoin);

// visJoin = VIS pixel nearest 700 nm; nirJoin = NIR pixel nearest 700 nm among those above the
// VIS join wavelength (0 when none). Lower index on ties.
void ChooseJoinIndices(const PixelFloats& nirWavelengths, const PixelFloats& visWavelengths,
                       int32_t& visJoin, int32_t& nirJoin);

// Whole numbers from trunc(first) + 1 to trunc(last); empty for an empty list.
std::vector<float> EqualIntervalGrid(std::span<const float> wavelengths);

// Linear interpolation between the nearest source points below and at-or-above each grid value
// (within 100 nm). With one neighbour missing its partner's value is taken, with both missing 0.
std::vector<float> ResampleReal(std::span<const float> wavelengths, std::span<const float> grid,
                                std::span<const float> values);
// As ResampleReal, the result cut toward zero.
std::vector<int32_t> ResampleInteger(std::span<const float> wavelengths,
                                     std::span<const float> grid,
                                     std::span<const int32_t> values);

// Reflectance of the white plate in percent at any wavelength: linear between the rows of its
// table, the end values outside it.
double WhitePlatePercent(double nm);

// The joined spectrum relative to a perfect reflector, in percent: each joined point (relative
// to the white plate) times WhitePlatePercent at its wavelength, rounded to single precision,
// then resampled onto grid as ResampleReal does. The CGATS export and the colour engine share it.
std::vector<float> PerfectReflectorPercent(const SampleRecord& sample, std::span<const float> grid);

}  // namespace orvane
