#include "device/exchange.h"

#include <algorithm>
#include <thread>

#include "foundation/text_io.h"

namespace orvane {
namespace {

ExchangeStatus FromIo(IoResult io) {
  switch (io) {
    case IoResult::TimedOut: return ExchangeStatus::TimedOut;
    case IoResult::Closed: return ExchangeStatus::Closed;
    case IoResult::Stopped: return ExchangeStatus::Stopped;
    default: return ExchangeStatus::ReadFailed;
  }
}

// Sends the command line; each write may take up to kWriteTimeout. Over serial a write that
// fails or does not get through in time is repeated, the whole line again, up to
// kSerialWriteAttempts times 100 ms apart; a hang-up or a stop ends at once.
IoResult WriteCommandLine(DeviceTransport& transport, std::string_view text,
                          const std::atomic<bool>& stop) {
  const std::string line = BuildCommandLine(text);
  const int attempts = transport.kind() == LinkKind::Serial ? kSerialWriteAttempts : 1;
  IoResult written = IoResult::Failed;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) {
      const Deadline pauseEnd = SteadyClock::now() + kSerialWriteRetryPause;
      while (SteadyClock::now() < pauseEnd) {
        if (stop.load(std::memory_order_acquire)) return IoResult::Stopped;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(
            pauseEnd - SteadyClock::now(), kStopCheckInterval));
      }
    }
    written = transport.WriteAll(line, SteadyClock::now() + kWriteTimeout, stop);
    if (written == IoResult::Ok || written == IoResult::Stopped || written == IoResult::Closed) {
      break;
    }
  }
  return written;
}

}  // namespace

ExchangeResult ExchangeCounted(DeviceTransport& transport, std::string_view text,
                               int32_t deviceCount, const std::atomic<bool>& stop,
                               const std::function<void(size_t)>& onBytes) {
  ExchangeResult result;
  if (stop.load(std::memory_order_acquire)) {
    result.status = ExchangeStatus::Stopped;
    return result;
  }
  const ReplyRule rule = ReplyRuleFor(text, transport.kind());
  transport.DiscardInput();
  IoResult written = WriteCommandLine(transport, text, stop);
  if (written != IoResult::Ok) {
    result.status = written == IoResult::Stopped ? ExchangeStatus::Stopped
                                                 : ExchangeStatus::WriteFailed;
    return result;
  }
  const Deadline deadline =
      SteadyClock::now() + std::chrono::milliseconds(ReplyTimeout(text, deviceCount));

  std::string bytes;  // reply bytes without line ends, still in the instrument's code page
  std::string piece;
  ReplyProgress progress;
  size_t scanFrom = 0;
  Deadline settleAt = Deadline::max();
  for (;;) {
    Deadline waitUntil = std::min(deadline, settleAt);
    piece.clear();
    IoResult io = transport.ReadSome(piece, std::max<size_t>(1, rule.cap - std::min(rule.cap, progress.rawBytes)),
                                     waitUntil, stop);
    if (io == IoResult::Ok) {
      if (progress.rawBytes == 0 && rule.endAtFirstPiece) {
        settleAt = SteadyClock::now() + kSerialSettleTime;
      }
      progress.rawBytes += piece.size();
      progress.sawCr = AppendReplyPiece(bytes, piece) || progress.sawCr;
      progress.okCount += CountOkFrom(bytes, &scanFrom);
      if (onBytes) onBytes(progress.rawBytes);
    } else if (io == IoResult::TimedOut && SteadyClock::now() < deadline) {
      progress.settled = true;  // the settle time after the first byte has passed
    } else {
      result.status = FromIo(io);
      break;
    }
    progress.reply = bytes;
    ReplyState state = AssessReply(rule, progress);
    if (state == ReplyState::Complete) {
      result.status = ExchangeStatus::Complete;
      break;
    }
    if (state == ReplyState::Invalid) {
      result.status = bytes == kErrorReply ? ExchangeStatus::ErrorReply : ExchangeStatus::Overflow;
      break;
    }
  }
  // Over TCP a reply that no marker ends is complete when its time-out passes.
  if (result.status == ExchangeStatus::TimedOut && rule.expectedOk == 0 && !rule.endAtFirstPiece) {
    result.status = ExchangeStatus::Complete;
  }
  if (bytes == kErrorReply) result.status = ExchangeStatus::ErrorReply;
  result.okCount = progress.okCount;
  result.reply = Cp932ToUtf8(bytes);
  return result;
}

int ExchangeCode(const ExchangeResult& result, LinkKind kind) {
  switch (result.status) {
    case ExchangeStatus::Complete: return 0;
    case ExchangeStatus::Stopped: return -1;
    case ExchangeStatus::WriteFailed: return kind == LinkKind::Tcp ? 2 : -1;
    default: return kind == LinkKind::Tcp ? 3 : -1;
  }
}

}  // namespace orvane
