// The one in-memory form of a measured sample, with value semantics.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

constexpr int PixelCount = 256;       // pixels per channel
constexpr int BandCount = 36;         // colour bands at 400, 410, ..., 750 nm
constexpr int ColourBandCount = 31;   // bands 400..700 nm take part in the tristimulus sums

enum class SpectrumChannel { NIR, VIS };

using PixelInts = std::array<int32_t, PixelCount>;
using PixelFloats = std::array<float, PixelCount>;
using BandFloats = std::array<float, BandCount>;
using BandInts = std::array<int32_t, BandCount>;

struct ChannelData {
  PixelInts signal{};
  PixelFloats wavelength{};   // nm, from the channel's wavelength table when stored
  PixelFloats reflectance{};  // (signal - dark) / (white - dark)
  PixelInts white{};
  PixelInts dark{};

  bool operator==(const ChannelData&) const = default;
};

// Texts are UTF-8 in memory and converted to code page 932 only at the file boundary.
struct SampleRecord {
  std::string dateTime;  // "%04d/%02d/%02d %02d:%02d:%02d"
  float temperature = 0;
  float humidity = 0;
  std::string name;
  BandFloats bandReflectance{};
  BandFloats bandWhite{};
  BandFloats bandDark{};
  float x = 0, y = 0, z = 0;
  float lStar = 0, aStar = 0, bStar = 0;
  uint8_t red = 0, green = 0, blue = 0;
  BandInts bandPixel{};
  ChannelData nir;
  ChannelData vis;
  int32_t visJoinIndex = 0;
  int32_t nirJoinIndex = 0;
  std::vector<float> joinedWavelength;
  std::vector<float> joinedReflectance;
  std::string modeText;

  bool operator==(const SampleRecord&) const = default;
};

constexpr const char* kNormalModeText = "通常モード";

// Brings a record into the empty state: texts empty, numbers 0, joined lists empty.

// Returns a used record to the empty state, keeping the joined lists' storage for reuse.
inline void ClearSampleRecord(SampleRecord& record) {
  std::vector<float> wavelengths = std::move(record.joinedWavelength);
  std::vector<float> reflectances = std::move(record.joinedReflectance);
  wavelengths.clear();
  reflectances.clear();
  record = SampleRecord{};
  record.joinedWavelength = std::move(wavelengths);
  record.joinedReflectance = std::move(reflectances);
}

}  // namespace orvane
