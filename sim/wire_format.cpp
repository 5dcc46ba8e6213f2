/*
 * Formats the instrument's replies by appending to a string the caller supplies, and converts
 * clock values to and from text. Parsing only splits the text into fields and leaves the range and
 * calendar checks to MakeClock. Sensor values are scaled, then rounded and clamped to 16 bits, so
 * their hex fields keep a fixed width.
 */
#include "sim/wire_format.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane::sim {
namespace {

uint16_t ClampRaw(double raw) {
  // Clamping comes before the cast, which would otherwise wrap 65536 round to 0.
  return static_cast<uint16_t>(std::clamp(std::lround(raw), 0L, 65535L));
}

}  // namespace

std::string FormatClock(ClockSeconds t) {
  const time_t seconds = static_cast<time_t>(t);
  tm fields{};
  gmtime_r(&seconds, &fields);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

// Writes t only on success.
bool MakeClock(int year, int month, int day, int hour, int minute, int second, ClockSeconds* t) {
  // The check after timegm compares only day and month, so times must be refused here: 10:75 would
  // otherwise pass as 11:15.
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    return false;
  }
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  const time_t seconds = timegm(&fields);
  // timegm normalises 31 February into March: reject such dates.
  if (fields.tm_mday != day || fields.tm_mon != month - 1) return false;
  *t = seconds;
  return true;
}

bool ParseClock(const std::string& text, ClockSeconds* t) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: it would make the count 7. The widths are upper limits, so
  // single-digit fields such as 2024/1/5 are accepted.
  if (std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  return MakeClock(y, mo, d, h, mi, s, t);
}

// 25 °C gives 71.85 × 65536 / 175.72 = 26796.96, so 26797, sent as 68AD.
uint16_t EncodeTemperature(double celsius) { return ClampRaw((celsius + 46.85) * 65536.0 / 175.72); }

// 44 % gives 50 × 65536 / 125 = 26214.4, so 26214; 119 % would reach 65536 and is clamped to
// 65535.
uint16_t EncodeHumidity(double percent) { return ClampRaw((percent + 6.0) * 65536.0 / 125.0); }

void AppendHeader(std::string& out, ClockSeconds t, uint16_t rawTemperature, uint16_t rawHumidity) {
  char raw[16];
  std::snprintf(raw, sizeof raw, "%04X,%04X", rawTemperature, rawHumidity);
  out += FormatClock(t);
  out += raw;
  out += kLineEnd;
}

void AppendBlock(std::string& out, const Signal& values) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The 4 extra bytes are for the OK marker and CR LF.
  out.reserve(out.size() + kBlockDigits + 4);
  for (uint16_t v : values) {
    // Highest digit first with leading zeros kept, so values can be split by position: 163 becomes
    // 00A3.
    out += kDigits[(v >> 12) & 0xF];
    out += kDigits[(v >> 8) & 0xF];
    out += kDigits[(v >> 4) & 0xF];
    out += kDigits[v & 0xF];
  }
  out += kOkMarker;
  out += kLineEnd;
}

void AppendLine(std::string& out, const std::string& text) {
  out += text;
  out += kLineEnd;
}

std::string ShtReplyText(double celsius, double percent) {
  // The temperature field is exactly five characters wide (positions 2 to 6).
  char text[64];
  // The width pads 5.5 to " 5.50", and the clamp stops longer values from shifting the humidity:
  // -12 is sent as -9.99.
  std::snprintf(text, sizeof text, "T:%5.2f RH:%.2f", std::clamp(celsius, -9.99, 99.99), percent);
  return text;
}

}  // namespace orvane::sim
