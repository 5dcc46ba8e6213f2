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
// ...except the whole-memory upload, which may hold this many bytes per record on top...
constexpr size_t kUploadBytesPerRecord = 6400;
// ...for at most this many records (6.4 GB). A copy or move of a larger count could never
// complete, so it is refused before it is sent.
constexpr int32_t kMostUploadRecords = 1000000;
// Each record of such an upload is a header and this many marked blocks.
constexpr int kMarkersPerUploadRecord = 6;

// Command text plus CR LF, as sent on the wire.
std::string BuildCommandLine(std::string_view text);

// A reply as it is being collected: the text without line ends (each piece read up to its
// first NUL, every CR and LF dropped), its markers and how its lines run.
struct ReplyText {
  std::string text;        // still in the instrument's code page
  size_t rawBytes = 0;     // bytes received, line ends included
  int okCount = 0;         // markers received, counted as pieces arrive
  int takenOk = 0;         // markers of whole records taken off the front of text
  size_t scanFrom = 0;     // where the marker search goes on
  int lines = 0;           // runs of text between line ends (leading line ends do not count)
  bool atLineStart = true; // the last byte was a line end, or nothing but line ends came yet
  char lastByte = 0;
};

// Appends one received piece.
void AppendReplyPiece(ReplyText& reply, std::string_view piece);

// True when a line of text has arrived and its line end came last.
bool LineEnded(const ReplyText& reply);

// Length of the text up to and including its n-th marker; npos when it has fewer.
size_t EndOfMarker(std::string_view text, int n);

// Number of non-overlapping "OK" markers.
int CountOk(std::string_view text);

// Number of "OK" markers that completes the reply of a command; 0 means "the first piece".
int ExpectedOkCount(std::string_view text);

// Keeps the reply up to its N-th marker (N from the command table), or up to the last
// marker found when there are fewer; no marker leaves it empty. Other commands are untouched.
// A view into reply.
std::string_view TrimReply(std::string_view text, std::string_view reply, int32_t deviceCount);

// Upper bound in milliseconds for the reply of a command, measured from the write.
int ReplyTimeout(std::string_view text, int32_t deviceCount);

// The largest reply a command may collect before the exchange is cut off.
size_t ReplyCap(std::string_view text);

// Record count of a "dcnt" reply: the decimal number before the first space, 0 without space.
// Counts beyond the 32-bit range are held at its ends.
int32_t ParseRecordCount(std::string_view reply);

// A count reply: decimal digits (at most 9), a space, then anything. Stray bytes such as a
// record header ("2023/05/...") or a line end alone are not a count.
bool IsCountReply(std::string_view reply);

// How the end of a reply is recognised on one transport.
enum class LinkKind { Serial, Tcp };

struct ReplyRule {
  int expectedOk = 0;         // > 0: complete with that many markers
  bool endAtLineEnd = false;  // complete at the first line end behind text ("dcnt" over TCP)
  bool endWhenQuiet = false;  // complete when a line has ended and the line fell quiet (serial)
  bool endAtTimeOut = false;  // complete when the time-out passes with a line ended (TCP)
  size_t cap = kReplyCapBytes;
  bool recordsOfSix = false;  // a memory upload: records of kMarkersPerUploadRecord markers
};

ReplyRule ReplyRuleFor(std::string_view text, LinkKind kind);

enum class ReplyState { NeedMore, Complete, Invalid };

// When the reply is looked at: after a piece, when the line fell quiet, or at the time-out.
struct ReplyMoment {
  bool quiet = false;   // no byte for kSerialSettleTime since the last one
  bool timeUp = false;  // the command's time-out has passed
};

// Invalid: the error reply, or the cap reached before the reply completed. Complete: the rule
// is met; a rule without markers needs a line of text whose line end has arrived. NeedMore
// otherwise.
ReplyState AssessReply(const ReplyRule& rule, const ReplyText& reply, ReplyMoment moment);

// Counts markers incrementally over a growing text: continues at *scanFrom and leaves it where
// the next search must start, so a marker split between two pieces is still found once.
int CountOkFrom(std::string_view text, size_t* scanFrom);

}  // namespace orvane
