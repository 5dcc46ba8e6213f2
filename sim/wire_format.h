// The instrument's reply texts, byte for byte: record headers, data blocks closed by "OK",
// the encodings of temperature and humidity, and the short replies. Every line ends in CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "sim/signals.h"

namespace orvane::sim {

inline constexpr const char* kLineEnd = "\r\n";
inline constexpr const char* kOkMarker = "OK";
inline constexpr const char* kErrorReply = "ERROR: invalid command";
inline constexpr int kHeaderLength = 28;
inline constexpr int kBlockDigits = 4 * kPixels;

// The instrument's clock: a plain calendar time with no time zone, counted in seconds
// (the epoch is only a counting base; formatting uses UTC rules, so no DST jumps).
using ClockSeconds = int64_t;

// "%04d/%02d/%02d %02d:%02d:%02d"
std::string FormatClock(ClockSeconds t);
// Parses the same layout; false when it is malformed or not a real date.
bool ParseClock(const std::string& text, ClockSeconds* t);
// Builds a clock value from its fields; false for an impossible date or time.
bool MakeClock(int year, int month, int day, int hour, int minute, int second, ClockSeconds* t);

// Inverse of the host's conversions: °C = raw × 175.72 / 65536 − 46.85 and
// % RH = raw × 125 / 65536 − 6, rounded to the nearest raw value.
uint16_t EncodeTemperature(double celsius);
uint16_t EncodeHumidity(double percent);

// 28 characters: date-time (19), raw temperature (4 hex), ",", raw humidity (4 hex); then CR LF.
void AppendHeader(std::string& out, ClockSeconds t, uint16_t rawTemperature, uint16_t rawHumidity);
// 256 values as 4 upper-case hex digits without separators, "OK", CR LF.
void AppendBlock(std::string& out, const Signal& values);
// Any short line: text, CR LF.
void AppendLine(std::string& out, const std::string& text);

// The "sht" reply: temperature at characters 2 to 6, humidity from character 11 to the end.
std::string ShtReplyText(double celsius, double percent);

}  // namespace orvane::sim
