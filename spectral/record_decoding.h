// Decoding of the instrument's record replies (CR and LF already removed): a 28-character
// header (date-time, raw temperature, separator, raw humidity) and data blocks of 256 four-digit
// hexadecimal values, each closed by "OK".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"

namespace orvane {

constexpr int kRecordHeaderLength = 28;
constexpr int kDateTimeLength = 19;
constexpr int kMeasurementBlocks = 6;    // NIR signal, white, dark, VIS signal, white, dark
constexpr int kNewestRecordBlocks = 2;   // NIR signal, VIS signal

// The white and dark signals held in the instrument, which its newest record is taken against
// (that record carries none of its own).
struct DeviceReference {
  PixelInts nirWhite{}, visWhite{};
  PixelInts nirDark{}, visDark{};
};

// What the decoders read: the spectral set-up's wavelength tables and joining pixels (for the
// joined spectrum) and the device reference (for newest records).
struct DecodeContext {
  const SpectralSetup& setup;
  const DeviceReference& reference;
};

// Value of the leading hexadecimal digits (up to the first other character, 0 when none).
uint32_t HexDigitsValue(std::string_view text);

// raw * 175.72 / 65536 - 46.85 and raw * 125 / 65536 - 6 of the 4 hexadecimal digits.
float HexToTemperature(std::string_view digits);
float HexToHumidity(std::string_view digits);

// Reads the block at position into target (value i from characters 4i..4i+3), then moves
// position past the block's "OK" and counts the block. Without an "OK" (or with the position
// outside the text) nothing is read and position only moves by 2.
// Returns 0 when a block was read.
int ReadDataBlock(std::string_view text, PixelInts& target, std::ptrdiff_t& position,
                  int& blockCount);

// Full records (header and 6 blocks each), appended to received with their joined spectrum.
// A record cut short, or with a block that had no "OK" (and so was not read), is dropped.
// Returns 0 when the reply held only complete records, 1 when something was dropped.
int DecodeMeasurementReply(std::string_view text, const DecodeContext& context,
                           std::vector<SampleRecord>& received);

// Newest-record replies (header, NIR signal, VIS signal); white and dark from the context.
int DecodeNewestRecordReply(std::string_view text, const DecodeContext& context,
                            std::vector<SampleRecord>& received);

// Blocks from the start of the text alternating into nir and vis while the read position lies
// inside the text (the reply of "meas w" / "meas d", which has no header). Arrays of blocks not
// read keep their content. Returns 0 when exactly a NIR and a VIS block (or more pairs) were read.
int ReadAlternatingBlocks(std::string_view text, PixelInts& nir, PixelInts& vis);

struct ReferenceHeader {
  std::string dateTime;
  float temperature = 0;
  float humidity = 0;
};

// Header and then blocks alternating NIR, VIS (as ReadAlternatingBlocks).
int DecodeReferenceReply(std::string_view text, PixelInts& nir, PixelInts& vis,
                         ReferenceHeader& header);

}  // namespace orvane
