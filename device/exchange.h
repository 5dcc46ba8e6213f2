// One command and its reply over a transport: the transfer helper under every command.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "device/transport/transport.h"
#include "device/upload_progress.h"

namespace orvane {

enum class ExchangeStatus {
  Complete,     // the reply met its rule (markers, CR, first piece, byte cap without markers)
  TimedOut,     // the command's time-out passed; the reply holds what arrived
  ErrorReply,   // the instrument answered "ERROR: invalid command"
  Overflow,     // the byte cap was reached before the reply completed, or the line never fell
                // quiet before the command
  Surplus,      // bytes other than its line end followed the complete reply: the stream is out
                // of step (the reply may be a late answer to an earlier command)
  Closed,       // the instrument closed the connection or hung up
  WriteFailed,  // the command line could not be sent
  ReadFailed,   // the device or socket reported an error
  Stopped,      // the stop flag was seen
  Malformed,    // a record taken off a memory upload did not have a record's shape
  NotSpooled,   // a record taken off a memory upload could not be kept
};

// What a RecordSink made of one record.
enum class RecordTaken { Kept, Malformed, NotKept };

// Takes the whole records of a memory upload ("upld N M") off its reply while it arrives, so
// that the reply held in memory never grows beyond one record and a piece, whatever the count.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // A reply begins: whatever an earlier try of the same upload gave is dropped.
  virtual void Restart() = 0;
  // One record: its header and blocks up to its last marker, in the instrument's code page.
  virtual RecordTaken Take(std::string_view record) = 0;
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::Complete;
  std::string reply;  // decoded, without CR and LF, not trimmed
  int okCount = 0;    // CountOk(reply)
  int lines = 0;      // runs of text between line ends
  bool lineEnded = false;  // a line end came after the last text
  int takenRecords = 0;    // records handed to the RecordSink (no longer in reply)
};

// Serial: a reply that no marker ends is complete once its line has ended and nothing more
// arrived for this long.
constexpr std::chrono::milliseconds kSerialSettleTime{100};

// A reply completed by its markers (or a TCP count by its line end) still takes the line end
// that follows within this time, so that it is not left for the next command.
constexpr std::chrono::milliseconds kLineEndGrace{100};

// Before the command after an unsettled exchange, the line must have been quiet this long
// (whatever arrives meanwhile is dropped)...
constexpr std::chrono::milliseconds kQuietLine{150};
// ...and must fall quiet within this time, or the exchange fails.
constexpr std::chrono::milliseconds kQuietLimit{3000};

// A write of the command line gives up after this time...
constexpr std::chrono::milliseconds kWriteTimeout{1000};
// ...and over serial is tried this many times, this far apart, before the exchange fails.
constexpr int kSerialWriteAttempts = 10;
constexpr std::chrono::milliseconds kSerialWriteRetryPause{100};

// The waits above, the command engine's retry pause and the command's time-out, as one exchange
// uses them: the instrument's by default. A peer that answers at once (the fuzz target's) may
// divide them all by one divisor, which keeps their proportions.
struct ExchangeTiming {
  int divisor = 1;
  std::chrono::microseconds Of(std::chrono::milliseconds wait) const {
    return std::chrono::microseconds(wait) / divisor;
  }
};

// Sends the command line and collects the reply by the command's rule on this transport
// (ReplyRuleFor), bounded by ReplyTimeout measured from the write and by ReplyCap. Leftover
// bytes of an earlier reply are dropped first; after an exchange that left the line unsettled
// the line must fall quiet first. A reply complete by its markers takes its line end within
// kLineEndGrace; any other byte behind it fails the exchange (Surplus). onBytes, when set, hears
// the raw byte count received so far after each piece read. records, when set for a memory
// upload, takes each whole record off the reply as soon as its last marker has arrived; one
// it does not keep ends the exchange (Malformed, NotSpooled).
ExchangeResult ExchangeCounted(DeviceTransport& transport, std::string_view text,
                               int32_t deviceCount, const std::atomic<bool>& stop,
                               const std::function<void(size_t)>& onBytes = {},
                               const ExchangeTiming& timing = {}, RecordSink* records = nullptr);

}  // namespace orvane
