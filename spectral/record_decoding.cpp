#include "spectral/record_decoding.h"

#include <algorithm>

#include "spectral/reflectance.h"

namespace orvane {
namespace {

constexpr int kTemperatureOffset = 19;  // 4 digits after the date-time text
constexpr int kHumidityOffset = 24;     // after one separator character
constexpr int kHexDigitsPerValue = 4;
constexpr std::string_view kBlockEnd = "OK";

// Part of the text, empty where it lies beyond the end.
std::string_view Piece(std::string_view text, std::ptrdiff_t position, size_t length) {
  if (position < 0 || static_cast<size_t>(position) >= text.size()) return {};
  return text.substr(static_cast<size_t>(position), length);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The date-time text as it came, with anything but printable ASCII shown as "?" so that a
// garbled header cannot put invalid text into the record.
std::string PrintableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

ReferenceHeader ReadHeader(std::string_view text, std::ptrdiff_t position) {
  return {PrintableText(Piece(text, position, kDateTimeLength)),
          HexToTemperature(Piece(text, position + kTemperatureOffset, 4)),
          HexToHumidity(Piece(text, position + kHumidityOffset, 4))};
}

void ReadHeader(std::string_view text, std::ptrdiff_t position, SampleRecord& record) {
  ReferenceHeader header = ReadHeader(text, position);
  record.dateTime = std::move(header.dateTime);
  record.temperature = header.temperature;
  record.humidity = header.humidity;
}

void Join(const DecodeContext& context, SampleRecord& record) {
  const SpectralSetup& setup = context.setup;
  record.visJoinIndex = setup.visJoinIndex;
  record.nirJoinIndex = setup.nirJoinIndex;
  JoinSpectra(record.visJoinIndex, record.nirJoinIndex, setup.visWavelengths, record.vis.signal,
              record.vis.white, record.vis.dark, setup.nirWavelengths, record.nir.signal,
              record.nir.white, record.nir.dark, record.joinedWavelength,
              record.joinedReflectance);
}

// Joins the finished work record, hands it over and empties it for the next one.
void Deliver(const DecodeContext& context, SampleRecord& work,
             std::vector<SampleRecord>& received) {
  Join(context, work);
  received.push_back(work);
  ClearSampleRecord(work);
}

// Room for as many records as the text can hold, made at once: growing a list of 10 KB records
// copies them again and again and, while it grows, holds the old list beside the new one. A
// record takes `blocks` of the "OK" markers and at least its header and those markers.
void ReserveRecords(std::string_view text, int blocks, std::vector<SampleRecord>& received) {
  size_t ends = 0;
  for (size_t at = text.find(kBlockEnd); at != std::string_view::npos;
       at = text.find(kBlockEnd, at + kBlockEnd.size())) {
    ++ends;
  }
  const size_t shortest = kRecordHeaderLength + static_cast<size_t>(blocks) * kBlockEnd.size();
  received.reserve(received.size() + std::min(ends / static_cast<size_t>(blocks), text.size() / shortest));
}

// Arrays of a full record in reply order.
PixelInts& MeasurementBlock(SampleRecord& record, int block) {
  switch (block) {
    case 0: return record.nir.signal;
    case 1: return record.nir.white;
    case 2: return record.nir.dark;
    case 3: return record.vis.signal;
    case 4: return record.vis.white;
    default: return record.vis.dark;
  }
}

// Arrays of a newest record in reply order; its white and dark are the device reference's.
PixelInts& NewestRecordBlock(SampleRecord& record, int block) {
  return block == 0 ? record.nir.signal : record.vis.signal;
}

void TakeDeviceReference(const DecodeContext& context, SampleRecord& record) {
  record.nir.white = context.reference.nirWhite;
  record.nir.dark = context.reference.nirDark;
  record.vis.white = context.reference.visWhite;
  record.vis.dark = context.reference.visDark;
}

// How one kind of reply lays out a record: its blocks after the header, where each goes, and
// what the record takes from elsewhere once its blocks are read.
struct RecordLayout {
  int blocks;
  PixelInts& (*target)(SampleRecord&, int block);
  void (*complete)(const DecodeContext&, SampleRecord&);  // may be null
};

// Records one after another, each a header and then its blocks. A block without "OK" is not
// read, and there is no "OK" further on either (ReadDataBlock searches to the end), so no later
// block could be read: the unfinished record is dropped and decoding stops there instead of
// stepping on two characters at a time.
int DecodeRecords(std::string_view text, const DecodeContext& context, const RecordLayout& layout,
                  std::vector<SampleRecord>& received) {
  ReserveRecords(text, layout.blocks, received);
  SampleRecord work;
  std::ptrdiff_t p = 0;
  int s = 0;
  while (p < static_cast<std::ptrdiff_t>(text.size())) {
    const int block = s % layout.blocks;
    if (block == 0) {
      ReadHeader(text, p, work);
      p += kRecordHeaderLength;
    }
    if (ReadDataBlock(text, layout.target(work, block), p, s) != 0) return 1;
    if (block == layout.blocks - 1) {
      if (layout.complete != nullptr) layout.complete(context, work);
      Deliver(context, work, received);
    }
  }
  return s % layout.blocks == 0 ? 0 : 1;
}

}  // namespace

uint32_t HexDigitsValue(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

float HexToTemperature(std::string_view digits) {
  return static_cast<float>(HexDigitsValue(digits.substr(0, 4)) * 175.72 / 65536.0 - 46.85);
}

float HexToHumidity(std::string_view digits) {
  return static_cast<float>(HexDigitsValue(digits.substr(0, 4)) * 125.0 / 65536.0 - 6.0);
}

int ReadDataBlock(std::string_view text, PixelInts& target, std::ptrdiff_t& position,
                  int& blockCount) {
  size_t end = std::string_view::npos;
  if (position >= 0 && static_cast<size_t>(position) <= text.size()) {
    end = text.find(kBlockEnd, static_cast<size_t>(position));
  }
  ++blockCount;
  if (end == std::string_view::npos) {
    position += 2;
    return 1;
  }
  std::string_view block = text.substr(static_cast<size_t>(position), end - position);
  // Values past the block's end have no digits and read as 0; a reply of bare markers is not
  // parsed 256 times per marker.
  const int present = static_cast<int>(std::min<size_t>(
      PixelCount, (block.size() + kHexDigitsPerValue - 1) / kHexDigitsPerValue));
  for (int i = 0; i < present; ++i) {
    target[i] = static_cast<int32_t>(
        HexDigitsValue(Piece(block, static_cast<std::ptrdiff_t>(i) * kHexDigitsPerValue,
                             kHexDigitsPerValue)));
  }
  std::fill(target.begin() + present, target.end(), 0);
  position = static_cast<std::ptrdiff_t>(end + kBlockEnd.size());
  return 0;
}

int DecodeMeasurementReply(std::string_view text, const DecodeContext& context,
                           std::vector<SampleRecord>& received) {
  return DecodeRecords(text, context, {kMeasurementBlocks, MeasurementBlock, nullptr}, received);
}

int DecodeNewestRecordReply(std::string_view text, const DecodeContext& context,
                            std::vector<SampleRecord>& received) {
  return DecodeRecords(text, context, {kNewestRecordBlocks, NewestRecordBlock, TakeDeviceReference},
                       received);
}

int ReadAlternatingBlocks(std::string_view text, PixelInts& nir, PixelInts& vis) {
  std::ptrdiff_t p = 0;
  int s = 0;
  while (p < static_cast<std::ptrdiff_t>(text.size())) {
    if (ReadDataBlock(text, s % 2 == 0 ? nir : vis, p, s) != 0) return 1;
  }
  return (s >= 2 && s % 2 == 0) ? 0 : 1;
}

int DecodeReferenceReply(std::string_view text, PixelInts& nir, PixelInts& vis,
                         ReferenceHeader& header) {
  header = ReadHeader(text, 0);
  int result = ReadAlternatingBlocks(Piece(text, kRecordHeaderLength, std::string_view::npos),
                                     nir, vis);
  return (result == 0 && text.size() >= static_cast<size_t>(kRecordHeaderLength)) ? 0 : 1;
}

}  // namespace orvane
