// The instrument's command set and the framing of its replies: how a command becomes a line,
// how reply bytes become text, when a reply is complete, how it is trimmed and how long to
// wait for it. Pure functions, shared by both transports and the command engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// The one negative acknowledgement the instrument sends.
constexpr std::string_view kErrorReply = "ERROR: invalid command";

// A counted reply never grows beyond this many bytes (the longest fixed reply, "meas", is
// 6184 characters plus line ends)...
constexpr size_t kReplyCapBytes = 10300;
// ...except the whole-memory upload, which may hold this many bytes per record on top.
constexpr size_t kUploadBytesPerRecord = 6400;

// Command text plus CR LF, as sent on the wire.
std::string BuildCommandLine(std::string_view text);

// Appends one received piece to the reply bytes the way the instrument's text is read: the
// piece ends at its first NUL, and every CR and LF is dropped. Returns true when the piece,
// before the deletion, held a CR.
bool AppendReplyPiece(std::string& reply, std::string_view piece);

// Number of non-overlapping "OK" markers.
int CountOk(std::string_view text);

// Number of "OK" markers that completes the reply of a command; 0 means "the first piece".
int ExpectedOkCount(std::string_view text);

// Keeps the reply up to its N-th marker (N from the command, see the .cpp), or up to the last
// marker found when there are fewer; no marker leaves it empty. Other commands are untouched.
std::string TrimReply(std::string_view text, std::string_view reply, int32_t deviceCount);

// Upper bound in milliseconds for the reply of a command, measured from the write.
int ReplyTimeout(std::string_view text, int32_t deviceCount);

// The largest reply a command may collect before the exchange is cut off.
size_t ReplyCap(std::string_view text);

// Record count of a "dcnt" reply: the decimal number before the first space, 0 without space.
// Counts beyond the 32-bit range are held at its ends.
int32_t ParseRecordCount(std::string_view reply);

// Over TCP a "dcnt" reply may end by its time-out with only part of it: it counts as whole when
// it has at least 5 characters, or when its count is complete (digits and the space behind
// them), as in the instrument's short form "3 OK".
bool IsWholeCountReply(std::string_view reply);

// How the end of a reply is recognised on one transport.
enum class LinkKind { Serial, Tcp };

struct ReplyRule {
  int expectedOk = 0;       // > 0: complete with that many markers
  bool endAtCr = false;     // complete at the first CR ("dcnt" over TCP)
  bool endAtFirstPiece = false;  // complete once the first data has settled (serial, 0 markers)
  size_t cap = kReplyCapBytes;
};

ReplyRule ReplyRuleFor(std::string_view text, LinkKind kind);

enum class ReplyState { NeedMore, Complete, Invalid };

// What has been collected so far, for AssessReply.
struct ReplyProgress {
  std::string_view reply;  // bytes without CR/LF
  int okCount = 0;         // CountOk(reply)
  bool sawCr = false;      // a CR has arrived
  size_t rawBytes = 0;     // bytes received including line ends
  bool settled = false;    // the first piece has settled (serial, 0 markers)
};

// Invalid: the error reply, or the cap reached before the reply completed. Complete: the rule
// is met (a rule without markers completes only by CR, settling or the time-out). NeedMore
// otherwise.
ReplyState AssessReply(const ReplyRule& rule, const ReplyProgress& progress);

// Counts markers incrementally over a growing text: continues at *scanFrom and leaves it where
// the next search must start, so a marker split between two pieces is still found once.
int CountOkFrom(std::string_view text, size_t* scanFrom);

}  // namespace orvane
