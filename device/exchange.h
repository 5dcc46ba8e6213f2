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
  Overflow,     // the byte cap was reached before the expected markers
  Closed,       // the instrument closed the connection or hung up
  WriteFailed,  // the command line could not be sent
  ReadFailed,   // the device or socket reported an error
  Stopped,      // the stop flag was seen
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::Complete;
  std::string reply;  // decoded, without CR and LF, not trimmed
  int okCount = 0;    // CountOk(reply)
};

// Serial: after the first byte of a reply that no marker ends, what arrives within this time
// still belongs to it.
constexpr std::chrono::milliseconds kSerialSettleTime{100};

// A write of the command line gives up after this time...
constexpr std::chrono::milliseconds kWriteTimeout{1000};
// ...and over serial is tried this many times, this far apart, before the exchange fails.
constexpr int kSerialWriteAttempts = 10;
constexpr std::chrono::milliseconds kSerialWriteRetryPause{100};

// Sends the command line and collects the reply by the command's rule on this transport
// (ReplyRuleFor), bounded by ReplyTimeout measured from the write and by ReplyCap. Leftover
// bytes of an earlier reply are dropped first. onBytes, when set, hears the raw byte count
// received so far after each piece read.
ExchangeResult ExchangeCounted(DeviceTransport& transport, std::string_view text,
                               int32_t deviceCount, const std::atomic<bool>& stop,
                               const std::function<void(size_t)>& onBytes = {});

// The result code of the convention: 0 success; -1 stop (and every failure on serial);
// on TCP 2 send failed, 3 receive failed, closed or timed out.
int ExchangeCode(const ExchangeResult& result, LinkKind kind);

}  // namespace orvane
