/*
 * Checks the form of instrument replies without decoding their values. Small character tests build
 * up to a header test and a block test, and the sequence functions consume those pieces from the
 * front of a view, so a reply passes only when nothing is left over. IsWellFormedReply picks the
 * shape function from the command's table row, and the functions at the end serve as such rows,
 * adding the condition on how the exchange ended. No state is kept between calls.
 */
#include "device/reply_shape.h"

#include "device/command_table.h"
#include "device/protocol.h"
#include "spectral/record_decoding.h"

namespace orvane {
namespace {

constexpr size_t kBlockDigits = 4 * PixelCount;
constexpr size_t kBlockLength = kBlockDigits + 2;  // digits and "OK"
constexpr int kReferenceBlocks = 2;
// The date-time layout of a header: 'd' a decimal digit, anything else itself.
constexpr std::string_view kDateTimeLayout = "dddd/dd/dd dd:dd:dd";
// The date-time fills indexes 0 to 18, so the first four digits take 19 to 22, the separator sits
// at 23, and the second four digits run from 24 to 27, ending the 28 characters.
constexpr size_t kTemperatureAt = 19;
constexpr size_t kHumidityAt = 24;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) {
  return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool AllHex(std::string_view text) {
  for (char c : text) {
    if (!IsHex(c)) return false;
  }
  return true;
}

// The length test must come first: substr throws when its start lies past the end, which a cut
// block would cause.
bool IsDataBlock(std::string_view text) {
  return text.size() == kBlockLength && AllHex(text.substr(0, kBlockDigits)) &&
         text.substr(kBlockDigits) == "OK";
}

// Consumes `blocks` blocks from the front of text.
bool TakeBlocks(std::string_view& text, int blocks) {
  for (int i = 0; i < blocks; ++i) {
    // Near the end substr gives a shorter piece, which fails the length test, so remove_prefix
    // never runs past the end. On failure the whole blocks before the bad one are already gone
    // from text.
    if (!IsDataBlock(text.substr(0, kBlockLength))) return false;
    text.remove_prefix(kBlockLength);
  }
  return true;
}

bool IsComplete(const ExchangeResult& result) { return result.status == ExchangeStatus::Complete; }

bool IsOneLine(const ExchangeResult& result) { return IsComplete(result) && result.lines == 1; }

}  // namespace

bool IsRecordHeader(std::string_view text) {
  if (text.size() != static_cast<size_t>(kRecordHeaderLength)) return false;
  for (size_t i = 0; i < kDateTimeLayout.size(); ++i) {
    const bool fits = kDateTimeLayout[i] == 'd' ? IsDecimal(text[i]) : text[i] == kDateTimeLayout[i];
    if (!fits) return false;
  }
  return AllHex(text.substr(kTemperatureAt, 4)) && AllHex(text.substr(kHumidityAt, 4));
}

bool IsBlockSequence(std::string_view text, int blocks) {
  return TakeBlocks(text, blocks) && text.empty();
}

// With records 0 the loop is skipped and just an empty text passes; IsMemoryUploadShape relies on
// this when the sink took every record.
bool IsRecordSequence(std::string_view text, int records, int blocksPerRecord) {
  for (int r = 0; r < records; ++r) {
    if (!IsRecordHeader(text.substr(0, kRecordHeaderLength))) return false;
    text.remove_prefix(kRecordHeaderLength);
    if (!TakeBlocks(text, blocksPerRecord)) return false;
  }
  return text.empty();
}

bool IsCalibrationByteReply(std::string_view text) {
  return text.size() >= 2 && text.substr(text.size() - 2) == "OK" &&
         AllHex(text.substr(0, text.size() - 2));
}

// With blocks of 1026 characters, a completed reply is Whole at 28 + 2 * 1026 = 2080 characters. A
// timed-out reply whose line ended is Short at 28 (no block) or 1054 (one block).
ReferenceShape ReferenceUploadShape(const ExchangeResult& result) {
  std::string_view text = result.reply;
  if (!IsRecordHeader(text.substr(0, kRecordHeaderLength))) return ReferenceShape::Malformed;
  text.remove_prefix(kRecordHeaderLength);
  if (result.status == ExchangeStatus::Complete) {
    return IsBlockSequence(text, kReferenceBlocks) ? ReferenceShape::Whole
                                                   : ReferenceShape::Malformed;
  }
  // Fewer blocks than asked for, each whole, and the reply's last line ended: the instrument
  // has said all it has (the time-out ended the wait for markers that never come).
  const bool answered = result.status == ExchangeStatus::TimedOut && result.lineEnded;
  // Stops below kReferenceBlocks, so two whole blocks without a completed exchange are Malformed.
  for (int blocks = 0; blocks < kReferenceBlocks; ++blocks) {
    if (answered && IsBlockSequence(text, blocks)) return ReferenceShape::Short;
  }
  return ReferenceShape::Malformed;
}

bool IsWellFormedReply(std::string_view text, const ExchangeResult& result, int32_t deviceCount) {
  const ShapeCheck shape = CommandEntryFor(text).shape;
  return shape == nullptr || shape(text, result, deviceCount);
}

bool IsMeasurementShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsComplete(result) && IsRecordSequence(result.reply, 1, kMeasurementBlocks);
}

bool IsReferenceBlocksShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsComplete(result) && IsBlockSequence(result.reply, kReferenceBlocks);
}

bool IsNewestRecordShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsComplete(result) && IsRecordSequence(result.reply, 1, kNewestRecordBlocks);
}

bool IsStoredReferenceShape(std::string_view, const ExchangeResult& result, int32_t) {
  return ReferenceUploadShape(result) != ReferenceShape::Malformed;
}

bool IsMemoryUploadShape(std::string_view text, const ExchangeResult& result,
                         int32_t deviceCount) {
  // For 10 records of six blocks the command expects 60 markers, and 60 / 6 gives 10 again; with 7
  // already taken by the sink, 3 must be in the reply.
  const int records = ExpectedOkCount(text) / kMeasurementBlocks;
  const int inReply = records - result.takenRecords;
  // A negative inReply has to be refused here, because IsRecordSequence would skip its loop and
  // accept an empty reply.
  return IsComplete(result) && records == deviceCount && inReply >= 0 &&
         IsRecordSequence(result.reply, inReply, kMeasurementBlocks);
}

bool IsCountShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsOneLine(result) && IsCountReply(result.reply);
}

bool IsCalibrationByteShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsComplete(result) && IsCalibrationByteReply(result.reply);
}

bool IsOneLineShape(std::string_view, const ExchangeResult& result, int32_t) {
  return IsOneLine(result);
}

}  // namespace orvane
