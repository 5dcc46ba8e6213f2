// Pixel-to-wavelength tables of both channels: the instrument's calibration polynomials, the
// wavelength files nm/nir.nm and nm/vis.nm that keep them between runs, the built-in
// defaults, and the VIS pixel chosen for each colour band.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

using CalibrationCoefficients = std::array<double, 6>;  // c0..c5 of a fifth-degree polynomial

constexpr int kCalibrationTextLength = 192;  // 96 bytes as hexadecimal digit pairs
constexpr std::string_view kNirChannelName = "nir";
constexpr std::string_view kVisChannelName = "vis";

// Tables used when neither the instrument nor a wavelength file supplies a calibration.
const PixelFloats& DefaultNirWavelengths();
const PixelFloats& DefaultVisWavelengths();

// c0 + c1 p + ... + c5 p^5 in double precision; pixels are numbered from p = 1.
double EvaluateCalibration(const CalibrationCoefficients& c, double p);

// Reads the 12 little-endian doubles of a 192-digit calibration text (NIR c0..c5, then VIS)
// into both tables. Any other length gives the default tables. Returns 0 when the calibration
// was used, 1 when the defaults were.
int DecodeWavelengthCalibration(std::string_view text, PixelFloats& nir, PixelFloats& vis);

// programFolder/nm/<channelName>.nm
std::filesystem::path WavelengthFilePath(const std::filesystem::path& programFolder,
                                         std::string_view channelName);

// Writes line 1 = deviceId (characters without a code page 932 form become "?") and 256 lines
// "%0.9f", atomically, creating the folder nm. Returns 0 or an errno value.
int WriteWavelengthFile(const std::filesystem::path& programFolder, std::string_view channelName,
                        std::string_view deviceId, const PixelFloats& table);

// Values of a wavelength file (line 1 skipped, every further line one number by the
// leading-numeric-prefix rule, at most 256). False when the file is missing or unreadable.
bool ReadWavelengthFileValues(const std::filesystem::path& path, std::vector<double>& values);

// A channel's table from a wavelength file's values; entries after the last value keep theirs.
void FillWavelengthTable(const std::vector<double>& values, PixelFloats& table);

// For each band k the index of the value nearest 400 + 10 k nm (the lower index on a tie,
// 0 for an empty list).
BandInts BandPixelsFor(const std::vector<double>& visWavelengths);

}  // namespace orvane
