#include "device/exchange.h"

#include <algorithm>
#include <thread>
#include <utility>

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
                          const std::atomic<bool>& stop, const ExchangeTiming& timing) {
  const std::string line = BuildCommandLine(text);
  const int attempts = transport.kind() == LinkKind::Serial ? kSerialWriteAttempts : 1;
  IoResult written = IoResult::Failed;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) {
      const Deadline pauseEnd = SteadyClock::now() + timing.Of(kSerialWriteRetryPause);
      while (SteadyClock::now() < pauseEnd) {
        if (stop.load(std::memory_order_acquire)) return IoResult::Stopped;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(
            pauseEnd - SteadyClock::now(), kStopCheckInterval));
      }
    }
    written = transport.WriteAll(line, SteadyClock::now() + timing.Of(kWriteTimeout), stop);
    if (written == IoResult::Ok || written == IoResult::Stopped || written == IoResult::Closed) {
      break;
    }
  }
  return written;
}

// Drops whatever still arrives until the line has been quiet for kQuietLine. A line that keeps
// talking for kQuietLimit fails (Overflow).
ExchangeStatus WaitForQuietLine(DeviceTransport& transport, const std::atomic<bool>& stop,
                                const ExchangeTiming& timing) {
  const Deadline limit = SteadyClock::now() + timing.Of(kQuietLimit);
  std::string sink;
  for (;;) {
    sink.clear();
    IoResult io = transport.ReadSome(sink, 16384, SteadyClock::now() + timing.Of(kQuietLine), stop);
    if (io == IoResult::TimedOut) return ExchangeStatus::Complete;
    if (io != IoResult::Ok) return FromIo(io);
    if (SteadyClock::now() >= limit) return ExchangeStatus::Overflow;
  }
}

// Text behind what completed the reply: behind its last marker, behind the line of a TCP
// count, or (other rules) text that came after completion (completeLength).
bool HasSurplus(const ReplyRule& rule, const ReplyText& reply, size_t completeLength) {
  if (rule.expectedOk > 0) {
    return reply.text.size() > EndOfMarker(reply.text, rule.expectedOk - reply.takenOk);
  }
  if (rule.endAtLineEnd) return reply.lines > 1 || !reply.atLineStart;
  return reply.text.size() > completeLength;
}

// The reply is complete; its line end may still be on its way. Waits up to kLineEndGrace for
// it; any text arriving meanwhile makes the reply Surplus. Right after an unsettled exchange
// the reply may be the late answer to the earlier command, with the true one behind it: then
// the line must also stay quiet for kQuietLine.
ExchangeStatus TakeLineEnd(DeviceTransport& transport, const ReplyRule& rule, ReplyText& reply,
                           bool confirm, const std::atomic<bool>& stop,
                           const ExchangeTiming& timing) {
  const Deadline graceEnd = SteadyClock::now() + timing.Of(confirm ? kQuietLine : kLineEndGrace);
  const size_t completeLength = reply.text.size();
  std::string piece;
  while (reply.lastByte != '\n' || confirm) {
    if (HasSurplus(rule, reply, completeLength)) return ExchangeStatus::Surplus;
    piece.clear();
    IoResult io = transport.ReadSome(piece, 16384, graceEnd, stop);
    if (io == IoResult::TimedOut) break;
    if (io != IoResult::Ok) return FromIo(io);
    AppendReplyPiece(reply, piece);
  }
  return HasSurplus(rule, reply, completeLength) ? ExchangeStatus::Surplus
                                                  : ExchangeStatus::Complete;
}

// Hands every whole record at the front of the reply to the sink and drops its text. Markers
// beyond the reply's own are surplus and stay for HasSurplus.
ExchangeStatus HandOverRecords(const ReplyRule& rule, ReplyText& reply, RecordSink& records) {
  while (reply.okCount - reply.takenOk >= kMarkersPerUploadRecord &&
         reply.takenOk < rule.expectedOk) {
    const size_t end = EndOfMarker(reply.text, kMarkersPerUploadRecord);
    switch (records.Take(std::string_view(reply.text).substr(0, end))) {
      case RecordTaken::Kept: break;
      case RecordTaken::Malformed: return ExchangeStatus::Malformed;
      case RecordTaken::NotKept: return ExchangeStatus::NotSpooled;
    }
    reply.text.erase(0, end);
    reply.scanFrom -= end;
    reply.takenOk += kMarkersPerUploadRecord;
  }
  return ExchangeStatus::Complete;
}

// Collects the reply until its rule is met, the time-out passes, or the transport fails.
ExchangeStatus CollectReply(DeviceTransport& transport, const ReplyRule& rule, Deadline deadline,
                            ReplyText& reply, const std::atomic<bool>& stop,
                            const std::function<void(size_t)>& onBytes,
                            const ExchangeTiming& timing, RecordSink* records) {
  std::string piece;
  ReplyMoment moment;
  Deadline quietAt = Deadline::max();
  for (;;) {
    piece.clear();
    const size_t room = std::max<size_t>(1, rule.cap - std::min(rule.cap, reply.rawBytes));
    IoResult io = transport.ReadSome(piece, room, std::min(deadline, quietAt), stop);
    if (io == IoResult::Ok) {
      AppendReplyPiece(reply, piece);
      if (onBytes) onBytes(reply.rawBytes);
      if (records) {
        const ExchangeStatus taken = HandOverRecords(rule, reply, *records);
        if (taken != ExchangeStatus::Complete) return taken;
      }
      if (rule.endWhenQuiet) quietAt = SteadyClock::now() + timing.Of(kSerialSettleTime);
      moment.quiet = false;
    } else if (io == IoResult::TimedOut && SteadyClock::now() < deadline) {
      moment.quiet = true;  // nothing since the last byte for the settle time
      quietAt = Deadline::max();
    } else if (io == IoResult::TimedOut) {
      moment.timeUp = true;
    } else {
      return FromIo(io);
    }
    switch (AssessReply(rule, reply, moment)) {
      case ReplyState::Complete:
        return ExchangeStatus::Complete;
      case ReplyState::Invalid:
        return reply.text == kErrorReply ? ExchangeStatus::ErrorReply : ExchangeStatus::Overflow;
      case ReplyState::NeedMore:
        if (moment.timeUp) return ExchangeStatus::TimedOut;
        break;
    }
  }
}

}  // namespace

ExchangeResult ExchangeCounted(DeviceTransport& transport, std::string_view text,
                               int32_t deviceCount, const std::atomic<bool>& stop,
                               const std::function<void(size_t)>& onBytes,
                               const ExchangeTiming& timing, RecordSink* records) {
  ExchangeResult result;
  if (stop.load(std::memory_order_acquire)) {
    result.status = ExchangeStatus::Stopped;
    return result;
  }
  const ReplyRule rule = ReplyRuleFor(text, transport.kind());
  if (!rule.recordsOfSix || rule.expectedOk == 0) records = nullptr;
  if (records) records->Restart();
  const bool confirm = !transport.replySettled();
  if (!confirm) {
    transport.DiscardInput();
  } else {
    result.status = WaitForQuietLine(transport, stop, timing);
    if (result.status != ExchangeStatus::Complete) return result;
  }
  // Unsettled until the reply has come whole with its line end.
  transport.SetReplySettled(false);
  IoResult written = WriteCommandLine(transport, text, stop, timing);
  if (written != IoResult::Ok) {
    result.status = written == IoResult::Stopped ? ExchangeStatus::Stopped
                                                 : ExchangeStatus::WriteFailed;
    return result;
  }
  const Deadline deadline =
      SteadyClock::now() + timing.Of(std::chrono::milliseconds(ReplyTimeout(text, deviceCount)));

  ReplyText reply;
  result.status = CollectReply(transport, rule, deadline, reply, stop, onBytes, timing, records);
  if (result.status == ExchangeStatus::Complete) {
    result.status = TakeLineEnd(transport, rule, reply, confirm, stop, timing);
  }
  if (reply.text == kErrorReply) result.status = ExchangeStatus::ErrorReply;
  transport.SetReplySettled(result.status == ExchangeStatus::Complete && reply.lastByte == '\n');
  result.okCount = reply.okCount;
  result.lines = reply.lines;
  result.lineEnded = LineEnded(reply);
  result.takenRecords = reply.takenOk / kMarkersPerUploadRecord;
  result.reply = MoveCp932ToUtf8(std::move(reply.text));
  return result;
}

}  // namespace orvane
