#include "sim/commands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orvane::sim {
namespace {

// Arguments are separated by exactly one space; anything else is a malformed command.
std::vector<std::string> SplitWords(const std::string& command) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    const size_t space = command.find(' ', start);
    words.push_back(command.substr(start, space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return words;
}

bool ParseNumber(const std::string& text, int base, size_t maxDigits, long* value) {
  if (text.empty() || text.size() > maxDigits) return false;
  long v = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else return false;
    v = v * base + digit;
  }
  *value = v;
  return true;
}

// The record count of an upload has at most as many digits as a "dcnt" count.
constexpr size_t kMostCountDigits = 9;

Answer Reply(const std::string& text, int delayMs = 0) {
  Answer answer;
  AppendLine(answer.bytes, text);
  answer.delayMs = delayMs;
  return answer;
}

Answer Error() { return Reply(kErrorReply); }

void AppendRecord(std::string& out, const StoredRecord& r) {
  AppendHeader(out, r.conditions.time, r.conditions.rawTemperature, r.conditions.rawHumidity);
  AppendBlock(out, r.nir.signal);
  AppendBlock(out, r.nir.white);
  AppendBlock(out, r.nir.dark);
  AppendBlock(out, r.vis.signal);
  AppendBlock(out, r.vis.white);
  AppendBlock(out, r.vis.dark);
}

Answer Measure(InstrumentState& state, const std::vector<std::string>& words) {
  Answer answer;
  answer.delayMs = state.measDelayMs;
  if (words.size() == 1) {
    AppendRecord(answer.bytes, MeasureSample(state));
  } else if (words.size() == 2 && (words[1] == "w" || words[1] == "d")) {
    // A reference measurement also becomes the instrument's stored reference.
    const bool white = words[1] == "w";
    if (white) MeasureWhite(state);
    else MeasureDark(state);
    const StoredReference& ref = white ? state.white : state.dark;
    AppendBlock(answer.bytes, ref.nir);
    AppendBlock(answer.bytes, ref.vis);
  } else {
    return Error();
  }
  return answer;
}

Answer UploadReference(const StoredReference& ref) {
  Answer answer;
  AppendHeader(answer.bytes, ref.conditions.time, ref.conditions.rawTemperature, ref.conditions.rawHumidity);
  AppendBlock(answer.bytes, ref.nir);
  AppendBlock(answer.bytes, ref.vis);
  return answer;
}

// A claimed memory: every claimed record is the newest stored one (a fresh sample when the
// memory is empty), so a copy of a huge claim streams without being built whole. A move
// deletes nothing of it.
Answer UploadClaimed(InstrumentState& state, long count, long mode) {
  if (mode != 0 && mode != 1) return Error();
  const StoredRecord record = state.memory.empty() ? MeasureSample(state) : state.memory.back();
  Answer answer;
  AppendRecord(answer.bytes, record);
  answer.repeats = static_cast<uint64_t>(std::min(count, state.claimedCount));
  return answer;
}

// "upld 0 0" newest record (signals only), "upld 0 1" / "upld 0 2" stored references,
// "upld N 0" copy and "upld N 1" move of the N oldest records (all of them when N is larger).
Answer Upload(InstrumentState& state, const std::vector<std::string>& words) {
  long count, mode;
  if (words.size() != 3 || !ParseNumber(words[1], 10, kMostCountDigits, &count) ||
      !ParseNumber(words[2], 10, 6, &mode)) {
    return Error();
  }
  if (count == 0) {
    if (mode == 1) return UploadReference(state.white);
    if (mode == 2) return UploadReference(state.dark);
    if (mode != 0 || (state.memory.empty() && state.claimedCount <= 0)) return Error();
    const StoredRecord newest = state.memory.empty() ? MeasureSample(state) : state.memory.back();
    Answer answer;
    AppendHeader(answer.bytes, newest.conditions.time, newest.conditions.rawTemperature,
                 newest.conditions.rawHumidity);
    AppendBlock(answer.bytes, newest.nir.signal);
    AppendBlock(answer.bytes, newest.vis.signal);
    return answer;
  }
  if (state.claimedCount > 0) return UploadClaimed(state, count, mode);
  if ((mode != 0 && mode != 1) || state.memory.empty()) return Error();
  const size_t sent = std::min(static_cast<size_t>(count), state.memory.size());
  Answer answer;
  answer.bytes.reserve(sent * 6300);
  for (size_t i = 0; i < sent; ++i) AppendRecord(answer.bytes, state.memory[i]);
  if (mode == 1) state.memory.erase(state.memory.begin(), state.memory.begin() + static_cast<long>(sent));
  return answer;
}

// "rtc" reads the clock; "rtc YY MM DD hh mm ss" sets it.
Answer Clock(InstrumentState& state, const std::vector<std::string>& words) {
  if (words.size() == 1) return Reply(FormatClock(ClockNow(state)));
  if (words.size() != 7) return Error();
  long f[6];
  for (int i = 0; i < 6; ++i) {
    if (words[i + 1].size() != 2 || !ParseNumber(words[i + 1], 10, 2, &f[i])) return Error();
  }
  ClockSeconds t;
  if (!MakeClock(2000 + static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]),
                 static_cast<int>(f[3]), static_cast<int>(f[4]), static_cast<int>(f[5]), &t)) {
    return Error();
  }
  SetClock(state, t);
  return Reply(kOkMarker);
}

// "fram 1 a": one byte of the calibration memory as 2 hex digits followed by "OK".
Answer ReadCalibrationByte(const InstrumentState& state, const std::vector<std::string>& words) {
  long address;
  if (words.size() != 3 || words[1] != "1" || !ParseNumber(words[2], 16, 2, &address) ||
      address >= kCalibrationBytes) {
    return Error();
  }
  char text[8];
  std::snprintf(text, sizeof text, "%02X%s", state.calibrationMemory[static_cast<size_t>(address)], kOkMarker);
  return Reply(text);
}

}  // namespace

std::string ErrorReplyBytes() { return Error().bytes; }

Answer AnswerCommand(InstrumentState& state, const std::string& command) {
  const std::vector<std::string> words = SplitWords(command);
  const std::string& word = words[0];
  if (command == "ssid") return Reply(state.identity);
  if (word == "meas") return Measure(state, words);
  if (command == "sht") return Reply(ShtReplyText(TemperatureNow(state), HumidityNow(state)));
  // The count, a space and "OK": the short form, 4 characters while the memory holds fewer
  // than 10 records.
  if (command == "dcnt") {
    const long count = state.claimedCount != kNoClaim ? state.claimedCount
                                                      : static_cast<long>(state.memory.size());
    return Reply(std::to_string(count) + " " + kOkMarker);
  }
  if (word == "upld") return Upload(state, words);
  if (word == "rtc") return Clock(state, words);
  if (command == "mclr") {
    state.memory.clear();
    return Reply(kOkMarker);
  }
  if (word == "fram") return ReadCalibrationByte(state, words);
  return Error();
}

}  // namespace orvane::sim
