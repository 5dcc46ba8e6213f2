/*
 * Frames one exchange with the instrument: a command becomes a line, received pieces become text,
 * and a rule decides when that text is a whole reply. ReplyRuleFor turns the command's table entry
 * and the link kind into a rule, and AssessReply holds the ReplyText that AppendReplyPiece has
 * built up against it. Fixed entries bring their own marker count and time-out; for the others
 * both are worked out from a number of records.
 */
#include "device/protocol.h"

#include <algorithm>
#include <limits>

#include "device/command_table.h"
#include "foundation/text_io.h"

namespace orvane {

std::string BuildCommandLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return line;
}

void AppendReplyPiece(ReplyText& reply, std::string_view piece) {
  // Counted before the cut at the NUL, so dropped bytes and line ends still count towards the cap.
  reply.rawBytes += piece.size();
  size_t nul = piece.find('\0');
  if (nul != std::string_view::npos) piece = piece.substr(0, nul);
  for (char c : piece) {
    reply.lastByte = c;
    if (c == '\r' || c == '\n') {
      reply.atLineStart = true;
      continue;
    }
    // Counts a line at its first character, so blank lines add nothing: "\r\n\r\nab\r\n" is one
    // line.
    if (reply.atLineStart) ++reply.lines;
    reply.atLineStart = false;
    reply.text.push_back(c);
  }
  // The search runs over the joined text, so a marker split by a line end or between two pieces
  // still counts.
  reply.okCount += CountOkFrom(reply.text, &reply.scanFrom);
}

bool LineEnded(const ReplyText& reply) { return reply.atLineStart && reply.lines > 0; }

size_t EndOfMarker(std::string_view text, int n) {
  size_t pos = 0;
  for (int found = 0; found < n; ++found) {
    pos = text.find("OK", pos);
    if (pos == std::string_view::npos) return pos;
    pos += 2;
  }
  return pos;
}

int CountOkFrom(std::string_view text, size_t* scanFrom) {
  int count = 0;
  // With "xO" the next search starts at 1; once "K" arrives the marker is found there and the
  // start moves to 3, past it, so it is not counted twice.
  size_t pos = *scanFrom;
  while ((pos = text.find("OK", pos)) != std::string_view::npos) {
    ++count;
    pos += 2;
    *scanFrom = pos;
  }
  // A trailing "O" may become a marker with the next piece: search again from there.
  if (!text.empty() && text.size() - 1 > *scanFrom) *scanFrom = text.size() - 1;
  return count;
}

int CountOk(std::string_view text) {
  size_t from = 0;
  return CountOkFrom(text, &from);
}

int ExpectedOkCount(std::string_view text) {
  const CommandEntry& entry = CommandEntryFor(text);
  if (entry.sizing == ReplySizing::Fixed) return entry.markers;
  // Limiting the records before multiplying keeps the product within int: at most 6,000,000
  // markers.
  return static_cast<int>(std::min(MemoryUploadRecords(text), long{kMostUploadRecords}) *
                          kMarkersPerUploadRecord);
}

std::string_view TrimReply(std::string_view text, std::string_view reply, int32_t deviceCount) {
  const CommandEntry& entry = CommandEntryFor(text);
  const long keep = entry.sizing == ReplySizing::Fixed
                        ? entry.trimMarkers
                        : long{kMarkersPerUploadRecord} * deviceCount;
  // An upload with a device count of zero or less is returned whole, not emptied.
  if (keep <= 0) return reply;
  size_t end = 0;
  size_t pos = 0;
  for (long found = 0; found < keep; ++found) {
    pos = reply.find("OK", pos);
    if (pos == std::string_view::npos) break;
    pos += 2;
    end = pos;
  }
  return reply.substr(0, end);
}

int ReplyTimeout(std::string_view text, int32_t deviceCount) {
  const CommandEntry& entry = CommandEntryFor(text);
  if (entry.sizing == ReplySizing::Fixed) return entry.timeoutMs;
  // An absurd count from the instrument must not overflow the time-out.
  const int64_t perRecord = (int64_t{std::max(deviceCount, 0)} / 10 + 2) * 70000;
  // For 25 records: 25 / 10 + 2 = 4 steps of 70000, so 280000 ms.
  return static_cast<int>(std::min<int64_t>(perRecord, std::numeric_limits<int>::max()));
}

size_t ReplyCap(std::string_view text) {
  if (CommandEntryFor(text).sizing == ReplySizing::Fixed) return kReplyCapBytes;
  // Dividing the markers by six gives back the limited record count: 18 markers are 3 records, so
  // 10300 + 19200 = 29500 bytes.
  return kReplyCapBytes + kUploadBytesPerRecord *
                               static_cast<size_t>(ExpectedOkCount(text) / kMarkersPerUploadRecord);
}

int32_t ParseRecordCount(std::string_view reply) {
  size_t space = reply.find(' ');
  if (space == std::string_view::npos) return 0;
  const long count = ParseLongPrefix(reply.substr(0, space));
  return static_cast<int32_t>(std::clamp<long>(count, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

bool IsCountReply(std::string_view reply) {
  constexpr size_t kMostCountDigits = 9;
  const size_t digits = reply.find_first_not_of("0123456789");
  // A reply of digits alone gives npos, which fails the upper limit before reply[digits] could
  // read past the end.
  return digits > 0 && digits <= kMostCountDigits && digits != std::string_view::npos &&
         reply[digits] == ' ';
}

ReplyRule ReplyRuleFor(std::string_view text, LinkKind kind) {
  ReplyRule rule;
  rule.expectedOk = ExpectedOkCount(text);
  rule.cap = ReplyCap(text);
  const CommandEntry& entry = CommandEntryFor(text);
  rule.recordsOfSix = entry.sizing == ReplySizing::PerRecord;
  // A marker count settles the end on either link, so the line-end flags below stay off.
  if (rule.expectedOk > 0) return rule;
  if (kind == LinkKind::Serial) {
    rule.endWhenQuiet = true;
  } else if (entry.endsAtLineEnd) {
    rule.endAtLineEnd = true;
  } else {
    rule.endAtTimeOut = true;
  }
  return rule;
}

ReplyState AssessReply(const ReplyRule& rule, const ReplyText& reply, ReplyMoment moment) {
  if (reply.text == kErrorReply) return ReplyState::Invalid;
  if (rule.expectedOk > 0 && reply.okCount >= rule.expectedOk) return ReplyState::Complete;
  const bool lineEnded = LineEnded(reply);
  if (rule.endAtLineEnd && lineEnded) return ReplyState::Complete;
  if (rule.endWhenQuiet && lineEnded && moment.quiet) return ReplyState::Complete;
  if (rule.endAtTimeOut && lineEnded && moment.timeUp) return ReplyState::Complete;
  // Tested last, so a reply whose final piece also reaches the cap still counts as complete.
  if (reply.rawBytes >= rule.cap) return ReplyState::Invalid;
  return ReplyState::NeedMore;
}

}  // namespace orvane
