// Every command the program sends, in one table: its text, the "OK" markers that complete its
// reply, how the reply is trimmed, its time-out, its reply cap and the handler that takes what
// the reply holds. The framing functions of protocol.h and the command engine both read it.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct CommandContext;
struct ExchangeResult;

// Takes what the (trimmed) reply of text holds. Returns 0 or the failure code of the command.
using ReplyHandler = int (*)(CommandContext& context, std::string_view text,
                             const ExchangeResult& result, std::string_view reply);

// Counts that depend on the records: 6 markers per record named in the command ("upld N M"),
// or per record in the instrument's memory.
constexpr int kPerRecord = -1;

struct CommandEntry {
  std::string_view text;
  bool family = false;        // text is the prefix of the commands it covers
  int markers = 1;            // "OK" markers that complete the reply; 0: no marker ends it
                              // (the first piece, the line, or the time-out); kPerRecord: named
  int trimMarkers = 0;        // the reply is kept up to this marker; 0 untrimmed; kPerRecord:
                              // 6 per record in the instrument's memory
  int timeoutMs = 1000;       // from the write; kPerRecord: (records / 10 + 2) x 70 s
  bool capPerRecord = false;  // the reply cap grows by kUploadBytesPerRecord per named record
  ReplyHandler handler = nullptr;  // nullptr: nothing is taken from the reply
};

// The entry of a command text: an exact entry, else the first family whose prefix it has,
// else the default (one marker, one second, no handler).
const CommandEntry& CommandEntryFor(std::string_view text);

}  // namespace orvane
