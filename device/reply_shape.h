// The shape each command's reply must have before anything is taken from it: record headers,
// data blocks and their number, counts, calibration bytes, one-line texts. A reply of another
// shape (garbled, cut, or a late answer to an earlier command) fails its exchange.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/exchange.h"

namespace orvane {

// 28 characters: "YYYY/MM/DD hh:mm:ss" with digits where digits belong, 4 hexadecimal digits,
// one separator, 4 hexadecimal digits.
bool IsRecordHeader(std::string_view text);

// Exactly `blocks` data blocks (1024 hexadecimal digits and "OK" each) and nothing else.
bool IsBlockSequence(std::string_view text, int blocks);

// Exactly `records` records of a header and `blocksPerRecord` blocks each, and nothing else.
bool IsRecordSequence(std::string_view text, int records, int blocksPerRecord);

// A calibration byte: hexadecimal digits (normally two) and one "OK" at the end.
bool IsCalibrationByteReply(std::string_view text);

// The stored reference of "upld 0 1" / "upld 0 2": Whole (header and two blocks), Short (a
// header and fewer blocks, as from an empty reference slot) or Malformed.
enum class ReferenceShape { Whole, Short, Malformed };
ReferenceShape ReferenceUploadShape(const ExchangeResult& result);

// True when the reply of text (as the exchange returned it, not trimmed) has the shape its
// command's table row expects (CommandEntry::shape). Commands whose reply is judged by its own
// handling (the memory clear, the clock setting) and unknown commands always pass.
bool IsWellFormedReply(std::string_view text, const ExchangeResult& result, int32_t deviceCount);

// The shapes of the command table's rows; each needs a completed exchange except where said.
// One header and six blocks.
bool IsMeasurementShape(std::string_view text, const ExchangeResult& result, int32_t deviceCount);
// Two blocks.
bool IsReferenceBlocksShape(std::string_view text, const ExchangeResult& result,
                            int32_t deviceCount);
// One header and two blocks.
bool IsNewestRecordShape(std::string_view text, const ExchangeResult& result, int32_t deviceCount);
// Not Malformed (ReferenceUploadShape): a short reference passes.
bool IsStoredReferenceShape(std::string_view text, const ExchangeResult& result,
                            int32_t deviceCount);
// Exactly the records the command names, as many as the instrument holds; those a RecordSink
// took off the reply count as come (the sink checked their shape).
bool IsMemoryUploadShape(std::string_view text, const ExchangeResult& result, int32_t deviceCount);
// One line that is a count (IsCountReply).
bool IsCountShape(std::string_view text, const ExchangeResult& result, int32_t deviceCount);
// A calibration byte (IsCalibrationByteReply).
bool IsCalibrationByteShape(std::string_view text, const ExchangeResult& result,
                            int32_t deviceCount);
// One line, whatever it says.
bool IsOneLineShape(std::string_view text, const ExchangeResult& result, int32_t deviceCount);

}  // namespace orvane
