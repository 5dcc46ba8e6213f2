#include "spectral/wavelength_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "foundation/text_io.h"
#include "spectral/record_decoding.h"

namespace orvane {
namespace {

constexpr int kDigitsPerCoefficient = 16;  // 8 bytes, least significant first
constexpr double kBandFirstNm = 400.0;
constexpr double kBandStepNm = 10.0;
constexpr double kNoDistance = 1e20;

// Uses the first 16 digits and ignores the rest, so a caller may pass the whole remaining text.
// Each digit pair is one byte, lowest byte first: 000000000000F03F gives the bits
// 3FF0000000000000, which is 1.0.
double CoefficientFromDigits(std::string_view digits) {
  uint64_t bits = 0;
  for (int byte = 0; byte < 8; ++byte) {
    uint64_t value = HexDigitsValue(digits.substr(2 * byte, 2)) & 0xFF;
    bits |= value << (8 * byte);
  }
  return std::bit_cast<double>(bits);
}

// Single precision of a double; values beyond its range (garbled calibration) become infinite
// explicitly rather than by an out-of-range conversion.
float ToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // NaN fails both comparisons and stays NaN through the cast.
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

void FillTable(const CalibrationCoefficients& c, PixelFloats& table) {
  for (int i = 0; i < PixelCount; ++i) table[i] = ToFloat(EvaluateCalibration(c, i + 1));
}

// Length of a character judged from the high bits of its first byte: 0xE3 gives 3. A stray
// continuation byte counts as 1, so the scan still moves forward.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The identity text as one code page 932 line: characters without a form there, control
// characters and broken UTF-8 become "?".
std::string Cp932SafeLine(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    // A sequence cut off by the end of the text is shortened to the bytes that are left.
    size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    std::string_view character = utf8.substr(i, length);
    bool control = length == 1 && static_cast<unsigned char>(character[0]) < 0x20;
    // The replacement is made per character, so a three-byte character without a form becomes a
    // single "?".
    out += (!control && IsCp932Representable(character)) ? std::string(character) : "?";
    i += length;
  }
  return out;
}

}  // namespace

double EvaluateCalibration(const CalibrationCoefficients& c, double p) {
  return c[0] + c[1] * p + c[2] * p * p + c[3] * p * p * p + c[4] * p * p * p * p +
         c[5] * p * p * p * p * p;
}

int DecodeWavelengthCalibration(std::string_view text, PixelFloats& nir, PixelFloats& vis) {
  // The exact length also keeps the offsets below in range: the last coefficient starts at digit
  // 11 * 16 = 176 and has 16 digits left.
  if (text.size() != kCalibrationTextLength) {
    nir = DefaultNirWavelengths();
    vis = DefaultVisWavelengths();
    return 1;
  }
  CalibrationCoefficients nirCoefficients{}, visCoefficients{};
  for (int k = 0; k < 6; ++k) {
    nirCoefficients[k] = CoefficientFromDigits(text.substr(k * kDigitsPerCoefficient));
    visCoefficients[k] = CoefficientFromDigits(text.substr((k + 6) * kDigitsPerCoefficient));
  }
  FillTable(nirCoefficients, nir);
  FillTable(visCoefficients, vis);
  return 0;
}

std::filesystem::path WavelengthFilePath(const std::filesystem::path& programFolder,
                                         std::string_view channelName) {
  return programFolder / "nm" / (std::string(channelName) + ".nm");
}

int WriteWavelengthFile(const std::filesystem::path& programFolder, std::string_view channelName,
                        std::string_view deviceId, const PixelFloats& table) {
  std::filesystem::path path = WavelengthFilePath(programFolder, channelName);
  std::error_code ec;
  // The error code keeps a failure from throwing; the returned value comes from the write alone.
  std::filesystem::create_directories(path.parent_path(), ec);
  Cp932TextWriter writer;
  writer.Line(Cp932SafeLine(deviceId));
  for (float wavelength : table) writer.FormatLine("%0.9f", static_cast<double>(wavelength));
  return writer.WriteTo(path);
}

void FillWavelengthTable(const std::vector<double>& values, PixelFloats& table) {
  const size_t count = std::min(values.size(), table.size());
  for (size_t i = 0; i < count; ++i) table[i] = ToFloat(values[i]);
}

bool ReadWavelengthFileValues(const std::filesystem::path& path, std::vector<double>& values) {
  values.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  std::vector<std::string_view> lines = SplitLines(bytes);
  // Starts at 1 to pass over the identity line, so values[0] belongs to pixel index 0.
  for (size_t n = 1; n < lines.size() && values.size() < PixelCount; ++n) {
    values.push_back(ParseDoublePrefix(lines[n]));
  }
  return true;
}

BandInts BandPixelsFor(const std::vector<double>& visWavelengths) {
  BandInts pixels{};
  for (int k = 0; k < BandCount; ++k) {
    double centre = kBandFirstNm + kBandStepNm * k;
    double best = kNoDistance;
    int bestIndex = 0;
    for (size_t i = 0; i < visWavelengths.size(); ++i) {
      double distance = std::fabs(centre - visWavelengths[i]);
      // Strictly less keeps the lower index on a tie: for 400 nm, 398 at index 0 beats 402 at
      // index 1. NaN and infinite entries never pass this test, so they cannot be chosen.
      if (distance < best) {
        best = distance;
        bestIndex = static_cast<int>(i);
      }
    }
    pixels[k] = bestIndex;
  }
  return pixels;
}

}  // namespace orvane
