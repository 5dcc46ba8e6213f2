// The common frame of every command and request: exchange, failure rules, trimming, the table's
// handler, the plan's step, storing.
#include "device/command_engine.h"

#include <cerrno>
#include <iterator>
#include <thread>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/command_table.h"
#include "device/kept_records.h"
#include "device/reply_shape.h"
#include "device/request_plan.h"

namespace orvane {
namespace detail {
namespace {

constexpr int kTcpNestedTries = 10;
constexpr std::chrono::milliseconds kRetryPause{100};

// Over serial the wait for a reply is bounded by its time-out: no byte at all by then means
// the instrument is gone (the serial line has no other sign of it).
bool IsSilentSerialReply(const ExchangeResult& result, LinkKind kind) {
  return kind == LinkKind::Serial && result.status == ExchangeStatus::TimedOut &&
         result.reply.empty();
}

// Waits up to the pause unless stop is set first. Returns false on stop.
bool PauseUnlessStopped(const std::atomic<bool>& stop, std::chrono::microseconds pause) {
  const Deadline end = SteadyClock::now() + pause;
  while (!stop.load(std::memory_order_acquire)) {
    auto now = SteadyClock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(end - now, kStopCheckInterval));
  }
  return false;
}

// Tries of a nested exchange: over TCP a reply may arrive incomplete within its time-out and is
// requested again; over serial the first reply is final.
int NestedTries(const CommandContext& context) {
  return context.transport.kind() == LinkKind::Tcp ? kTcpNestedTries : 1;
}

// Why an exchange that did not end Complete failed.
FailureReason ReasonOf(const ExchangeResult& result) {
  switch (result.status) {
    // RunDeviceCommand and RunNestedExchange pass a Complete result here only after
    // IsWellFormedReply refused it, so its shape is the reason.
    case ExchangeStatus::Complete: return FailureReason::MalformedReply;
    case ExchangeStatus::TimedOut:
      return result.reply.empty() ? FailureReason::TimedOut : FailureReason::ShortReply;
    case ExchangeStatus::ErrorReply: return FailureReason::ErrorReply;
    case ExchangeStatus::Overflow: return FailureReason::ReplyTooLong;
    case ExchangeStatus::Surplus: return FailureReason::ReplyOutOfStep;
    case ExchangeStatus::Closed: return FailureReason::ConnectionClosed;
    case ExchangeStatus::WriteFailed: return FailureReason::SendFailed;
    case ExchangeStatus::ReadFailed: return FailureReason::ReadFailed;
    case ExchangeStatus::Stopped: return FailureReason::Stopped;
    case ExchangeStatus::Malformed: return FailureReason::MalformedReply;
    case ExchangeStatus::NotSpooled: return FailureReason::UploadNotKept;
  }
  return FailureReason::MalformedReply;
}

}  // namespace

// TimedOut is no link failure because the reply may still be usable: a command without an ending
// marker can finish by its time-out, and a short reply can be asked for again. A status not listed
// here ends the command through the default branch.
bool IsLinkFailure(ExchangeStatus status) {
  switch (status) {
    case ExchangeStatus::Complete:
    case ExchangeStatus::TimedOut:
      return false;
    default:
      return true;
  }
}

bool WasReplyAwaited(ExchangeStatus status) {
  return status != ExchangeStatus::Stopped && status != ExchangeStatus::WriteFailed;
}


namespace {

void NoteFailure(CommandContext& context, FailureReason reason) {
  DeviceResult& outcome = context.outcome;
  // The first reason stays, except that FileNotWritten gives way to a later one: FileNotWritten
  // then TimedOut ends as TimedOut, while TimedOut then Stopped stays TimedOut. The command is
  // taken from context.exchanging, which must therefore be set before an exchange starts.
  if (outcome.failure != FailureReason::None && outcome.failure != FailureReason::FileNotWritten) {
    return;
  }
  outcome.failure = reason;
  outcome.failedCommand = context.exchanging;
}

}  // namespace

LinkStatus FailLink(CommandContext& context, FailureReason reason) {
  NoteFailure(context, reason);
  return LinkStatus::Ended;
}

LinkStatus ExchangeFailure(CommandContext& context, const ExchangeResult& result) {
  return FailLink(context, ReasonOf(result));
}

LinkStatus TakeOneRecord(CommandContext& context, std::string_view reply, RecordDecoder decode) {
  std::vector<SampleRecord>& received = context.received;
  received.clear();
  if (decode(reply, context.decode(), received) != 0 || received.size() != 1) {
    received.clear();
    return FailLink(context);
  }
  context.recordsReceived = true;
  return LinkStatus::Kept;
}

LinkStatus HandleReply(CommandContext& context, std::string_view text,
                       const ExchangeResult& result) {
  const ReplyHandler handler = CommandEntryFor(text).handler;
  if (handler == nullptr) return LinkStatus::Kept;
  return handler(context, result, TrimReply(text, result.reply, context.state.deviceCount));
}

LinkStatus RunNestedExchange(CommandContext& context, std::string_view text,
                             ExchangeResult& result, const std::function<void(size_t)>& onBytes,
                             RecordSink* records) {
  const LinkKind kind = context.transport.kind();
  const int tries = NestedTries(context);
  context.exchanging = std::string(text);
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0 && !PauseUnlessStopped(context.stop, context.timing.Of(kRetryPause))) {
      return FailLink(context, FailureReason::Stopped);
    }
    result = ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop,
                             onBytes, context.timing, records);
    if (IsLinkFailure(result.status)) return ExchangeFailure(context, result);
    if (IsSilentSerialReply(result, kind)) return FailLink(context, FailureReason::TimedOut);
    if (IsWellFormedReply(text, result, context.state.deviceCount)) return LinkStatus::Kept;
    // A reply that came whole but in the wrong shape is not asked for again.
    if (result.status == ExchangeStatus::Complete) break;
  }
  return FailLink(context, ReasonOf(result));
}

LinkStatus RunNestedCommand(CommandContext& context, std::string_view text) {
  ExchangeResult result;
  if (RunNestedExchange(context, text, result) != LinkStatus::Kept) return LinkStatus::Ended;
  return HandleReply(context, text, result);
}

}  // namespace detail

using namespace detail;

LinkStatus RunDeviceCommand(CommandContext& context, std::string_view text) {
  const LinkKind kind = context.transport.kind();
  context.exchanging = std::string(text);
  ExchangeResult result =
      ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop, {},
                      context.timing);
  if (IsLinkFailure(result.status)) {
    // The operator who ordered the command learns that it failed before the link is rebuilt.
    const std::string_view failureText = CommandEntryFor(text).failureText;
    if (!failureText.empty() && WasReplyAwaited(result.status)) {
      context.prompt.Ask(failureText, PromptButtons::Ok);
    }
    return ExchangeFailure(context, result);
  }
  if (IsSilentSerialReply(result, kind)) return FailLink(context, FailureReason::TimedOut);
  // Nothing is taken from a reply of the wrong shape: it fails like a broken exchange.
  if (!IsWellFormedReply(text, result, context.state.deviceCount)) {
    return FailLink(context, ReasonOf(result));
  }
  return HandleReply(context, text, result);
}

LinkStatus RunRequestSteps(CommandContext& context) {
  const RequestPlan& plan = PlanFor(context.request.kind);
  const LinkStatus status = RunDeviceCommand(context, plan.command);
  if (status != LinkStatus::Kept || plan.then == nullptr) return status;
  return plan.then(context);
}

namespace {

// Records of a copy or move handed to the window at a time.
constexpr size_t kStoreBatchRecords = 64;

// The records of a copy or move, read back from the spool and stored a batch at a time. A record
// that cannot be read back (it was checked as it came) is named by its place in the upload.
// Records not stored are kept in a file of the program folder (outcome.kept).
StoreReport StoreSpooled(CommandContext& context, DeviceWindowRequests& window) {
  RecordSpool& spool = context.uploaded;
  const DecodeContext decode = context.decode();
  StoreReport report;
  std::vector<bool> stored(spool.size(), false);
  std::vector<SampleRecord> batch;
  std::vector<size_t> batchPlaces;  // the spool index of each record of the batch
  std::string text;
  for (size_t first = 0; first < spool.size(); first += kStoreBatchRecords) {
    const size_t end = std::min(spool.size(), first + kStoreBatchRecords);
    batch.clear();
    batchPlaces.clear();
    for (size_t i = first; i < end; ++i) {
      int error = spool.Read(i, text);
      const size_t decoded = batch.size();
      if (error == 0 && (DecodeMeasurementReply(text, decode, batch) != 0 || batch.size() != decoded + 1)) {
        error = EIO;
      }
      if (error != 0) {
        batch.resize(decoded);
        report.unstored.push_back(
            {FormatC("%s/(本体データ%zu件目)", FolderName(SampleFolder::BackUp), i + 1), error, i});
      } else {
        batchPlaces.push_back(i);
      }
    }
    StoreReport part = window.StoreReceivedRecords(batch, SampleFolder::BackUp, {first, spool.size()});
    for (size_t i : batchPlaces) stored[i] = true;
    for (UnstoredSample& unstored : part.unstored) {
      if (unstored.place >= batchPlaces.size()) continue;
      unstored.place = batchPlaces[unstored.place];
      stored[unstored.place] = false;
    }
    // A kept file loses each record once it is stored, so that a run killed meanwhile leaves
    // only what is still to be stored.
    if (!spool.keptFile().empty()) {
      for (size_t i : batchPlaces) {
        if (stored[i]) spool.Forget(i);
      }
    }
    std::move(part.stored.begin(), part.stored.end(), std::back_inserter(report.stored));
    std::move(part.unstored.begin(), part.unstored.end(), std::back_inserter(report.unstored));
  }
  context.outcome.kept = KeepUnstoredRecords(spool, stored, context.programFolder);
  return report;
}

// The records the request brought into the plan's folder; a whole copy or move tells the
// operator how it ended (a stopped one ends with the program, unannounced).
void StoreReceived(CommandContext& context, DeviceWindowRequests& window, const RequestPlan& plan,
                   bool whole = true) {
  const SampleFolder folder = *plan.recordsInto;
  StoreReport report = folder == SampleFolder::BackUp
                           ? StoreSpooled(context, window)
                           : window.StoreReceivedRecords(context.received, folder);
  DeviceResult& outcome = context.outcome;
  outcome.stored = std::move(report.stored);
  outcome.unstored = std::move(report.unstored);
  if (!outcome.unstored.empty()) NoteFailure(context, FailureReason::FileNotWritten);
  if (plan.doneText.empty() || !whole) return;
  std::string message = std::string(plan.doneText);
  if (!outcome.unstored.empty()) {
    message = UnstoredSamplesText(device_text::kStoreFailed, outcome.unstored);
    if (outcome.kept.count > 0) message.append("\n\n").append(KeptRecordsText(outcome.kept));
  }
  context.prompt.Ask(message, PromptButtons::Ok);
}

// A move that ended part way, but not by a stop: nothing of it is stored; the records that came
// whole stay in their kept file (the instrument may have erased them), and the operator learns
// where. An empty file goes.
void KeepCutShortMove(CommandContext& context) {
  const size_t received = context.uploaded.size();
  context.outcome.kept = KeepUnstoredRecords(context.uploaded, {}, context.programFolder);
  if (received > 0) {
    context.prompt.Ask(std::string(device_text::kMoveCutShort) + "\n" + KeptRecordsText(context.outcome.kept),
                       PromptButtons::Ok);
  }
}

// A copy or move the program's end stopped: the records it had kept are stored all the same
// (a move may already have removed them from the instrument).
bool StoppedWithSpooledRecords(const CommandContext& context, const RequestPlan& plan) {
  return context.stop.load(std::memory_order_acquire) && plan.recordsInto == SampleFolder::BackUp &&
         context.uploaded.size() > 0;
}

void BeginRequest(CommandContext& context, const DeviceRequest& request) {
  context.request = request;
  context.outcome = DeviceResult{};
  context.outcome.kind = request.kind;
  context.received.clear();
  context.recordsReceived = false;
  context.collected.clear();
}

}  // namespace

DeviceResult ExecuteRequest(CommandContext& context, DeviceWindowRequests& window,
                            const DeviceRequest& request) {
  BeginRequest(context, request);
  LinkStatus status = RunRequestSteps(context);
  if (status == LinkStatus::Kept && context.stop.load(std::memory_order_acquire)) {
    status = FailLink(context, FailureReason::Stopped);
  }
  context.outcome.status = status;
  const RequestPlan& plan = PlanFor(request.kind);
  if (status != LinkStatus::Kept) {
    if (StoppedWithSpooledRecords(context, plan)) {
      StoreReceived(context, window, plan, false);
    } else if (!context.uploaded.keptFile().empty()) {
      KeepCutShortMove(context);
    }
    context.uploaded.Close();
    return context.outcome;
  }
  if (plan.recordsInto && context.recordsReceived) StoreReceived(context, window, plan);
  if (!context.uploaded.keptFile().empty()) KeepCutShortMove(context);  // records that were not stored
  if (plan.repaints) window.Invalidate();
  return context.outcome;
}

// One pass from left to right: "3FOK" gives "3F", and an O or K on its own stays.
// HandleCalibrationRead joins 96 such results (the first reply and addresses 1 to 0x5f), so its
// 192 digits come to two per reply.
std::string RemoveOkMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 'O' && i + 1 < text.size() && text[i + 1] == 'K') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace orvane
