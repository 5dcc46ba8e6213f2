// Every command the program sends, in one table: its text, the "OK" markers that complete its
// reply, how the reply is trimmed, its time-out, its reply cap, the shape its reply must have
// and the handler that takes what the reply holds. The framing functions of protocol.h, the
// shape check of reply_shape.h and the command engine all read it; no other code names a
// command's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/device_request.h"

namespace orvane {

struct CommandContext;
struct ExchangeResult;

// Takes what the trimmed reply of the command holds; result is the exchange as it came.
using ReplyHandler = LinkStatus (*)(CommandContext& context, const ExchangeResult& result,
                                    std::string_view reply);

// True when the reply of text (not trimmed) has the shape its command expects.
using ShapeCheck = bool (*)(std::string_view text, const ExchangeResult& result,
                            int32_t deviceCount);

// How a reply's markers, trimming, time-out and cap are counted.
enum class ReplySizing {
  Fixed,      // by the numbers of the row
  PerRecord,  // a whole-memory upload "upld N M": 6 markers and kUploadBytesPerRecord of cap
              // more per record it names; trimmed to 6 markers and timed (records / 10 + 2)
              // x 70 s by the records in the instrument's memory
};

struct CommandEntry {
  std::string_view text;
  bool family = false;        // text is the prefix of the commands it covers
  ReplySizing sizing = ReplySizing::Fixed;
  int markers = 1;            // "OK" markers that complete the reply; 0: no marker ends it
                              // (the line over serial, the time-out or the line end over TCP)
  int trimMarkers = 0;        // the reply is kept up to this marker; 0 untrimmed
  int timeoutMs = 1000;       // from the write
  bool endsAtLineEnd = false; // over TCP a reply without markers ends at its first line end
                              // behind text instead of at its time-out
  ShapeCheck shape = nullptr;      // nullptr: the handler alone judges the reply
  ReplyHandler handler = nullptr;  // nullptr: nothing is taken from the reply
  // Told to the operator when the exchange fails once the line went out (empty: nothing).
  std::string_view failureText{};
};

// The entry of a command text: an exact entry, else the first family whose prefix it has,
// else the default (one marker, one second, no shape, no handler).
const CommandEntry& CommandEntryFor(std::string_view text);

// The texts of the commands the program sends whole.
namespace command {
constexpr std::string_view kIdentify = "ssid";
constexpr std::string_view kCalibrationFirst = "fram 1 0";
constexpr std::string_view kStoredWhite = "upld 0 1";
constexpr std::string_view kStoredDark = "upld 0 2";
constexpr std::string_view kNewestRecord = "upld 0 0";
constexpr std::string_view kCount = "dcnt";
constexpr std::string_view kMeasure = "meas";
constexpr std::string_view kMeasureWhite = "meas w";
constexpr std::string_view kMeasureDark = "meas d";
constexpr std::string_view kConditions = "sht";
constexpr std::string_view kClearMemory = "mclr";
constexpr std::string_view kClockRead = "rtc";
}  // namespace command

// "fram 1 %x": one address of the calibration read.
std::string CalibrationAddressCommand(int address);
// "upld N 0" (copy) or "upld N 1" (move): the whole memory of N records.
std::string MemoryUploadCommand(int32_t records, bool removeFromInstrument);
// N of such a command: the number after the command word up to the next space; 0 when no
// further space follows.
long MemoryUploadRecords(std::string_view text);
// "rtc YY MM DD hh mm ss" for the given local time.
std::string ClockSettingCommand(int year, int month, int day, int hour, int minute, int second);

}  // namespace orvane
