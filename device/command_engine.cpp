// The common frame of every command: exchange, failure rules, trimming, dispatch by text.
#include "device/command_engine.h"

#include <cerrno>
#include <iterator>
#include <thread>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/command_table.h"
#include "device/reply_shape.h"

namespace orvane {
namespace detail {
namespace {

constexpr int kTcpNestedTries = 10;
constexpr std::chrono::milliseconds kRetryPause{100};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

int NestedTries(const CommandContext& context) {
  return context.transport.kind() == LinkKind::Tcp ? kTcpNestedTries : 1;
}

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

bool IsSilentSerialReply(const ExchangeResult& result, LinkKind kind) {
  return kind == LinkKind::Serial && result.status == ExchangeStatus::TimedOut &&
         result.reply.empty();
}

// Sleeps in slices of at most kStopCheckInterval, so a stop is noticed about one slice after it is
// set instead of at the end of the pause. Stop is tested before the clock, so with stop already
// set even a pause of zero returns false.
bool PauseUnlessStopped(const std::atomic<bool>& stop, std::chrono::microseconds pause) {
  const Deadline end = SteadyClock::now() + pause;
  while (!stop.load(std::memory_order_acquire)) {
    auto now = SteadyClock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(end - now, kStopCheckInterval));
  }
  return false;
}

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

int FailureCode(CommandContext& context, FailureReason reason) {
  NoteFailure(context, reason);
  return context.transport.kind() == LinkKind::Tcp ? 3 : -1;
}

int ExchangeFailure(CommandContext& context, const ExchangeResult& result) {
  NoteFailure(context, ReasonOf(result));
  return ExchangeCode(result, context.transport.kind());
}

int RunNestedExchange(CommandContext& context, std::string_view text, ExchangeResult& result,
                      const std::function<void(size_t)>& onBytes, RecordSink* records) {
  const LinkKind kind = context.transport.kind();
  const int tries = NestedTries(context);
  // Text must not be a view of context.exchanging itself, whose characters this assignment
  // replaces. The old value is not put back afterwards, so a failure the calling handler notes
  // later names this nested line.
  context.exchanging = std::string(text);
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0 && !PauseUnlessStopped(context.stop, context.timing.Of(kRetryPause))) {
      NoteFailure(context, FailureReason::Stopped);
      return -1;
    }
    result = ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop,
                             onBytes, context.timing, records);
    if (IsLinkFailure(result.status)) return ExchangeFailure(context, result);
    if (IsSilentSerialReply(result, kind)) {
      NoteFailure(context, FailureReason::TimedOut);
      return -1;
    }
    if (IsWellFormedReply(text, result, context.state.deviceCount)) return 0;
    // A reply that came whole but in the wrong shape is not asked for again.
    if (result.status == ExchangeStatus::Complete) break;
  }
  // Reached with a Complete reply of the wrong shape or with the tries used up. The reason comes
  // from the last try alone: over TCP, nine silent tries and a tenth that times out after a few
  // bytes give ShortReply and code 3.
  return FailureCode(context, ReasonOf(result));
}

DecodeContext DecodeContextOf(const DeviceState& state) {
  DecodeContext decode;
  decode.nirWhite = state.nirWhite;
  decode.nirDark = state.nirDark;
  decode.visWhite = state.visWhite;
  decode.visDark = state.visDark;
  decode.nirWavelengths = state.nirWavelengths;
  decode.visWavelengths = state.visWavelengths;
  decode.visJoinIndex = state.visJoinIndex;
  decode.nirJoinIndex = state.nirJoinIndex;
  return decode;
}

}  // namespace detail

using namespace detail;

// The checks go from link status to serial silence to reply shape, and the handler runs only when
// all three pass; it may run further exchanges of its own. Unlike RunNestedExchange, this sends
// the line once and never repeats it.
int RunDeviceCommand(CommandContext& context, std::string_view text) {
  const LinkKind kind = context.transport.kind();
  context.exchanging = std::string(text);
  ExchangeResult result =
      ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop, {},
                      context.timing);
  if (IsLinkFailure(result.status)) {
    // The operator who ordered the clear learns that it failed before the link is rebuilt.
    if (text == "mclr" && WasReplyAwaited(result.status)) {
      context.prompt.Ask(device_text::kClearFailed, PromptButtons::Ok);
    }
    return ExchangeFailure(context, result);
  }
  if (IsSilentSerialReply(result, kind)) {
    NoteFailure(context, FailureReason::TimedOut);
    return -1;
  }
  // Nothing is taken from a reply of the wrong shape: it fails like a broken exchange.
  if (!IsWellFormedReply(text, result, context.state.deviceCount)) {
    return FailureCode(context, ReasonOf(result));
  }
  const CommandEntry& entry = CommandEntryFor(text);
  if (entry.handler == nullptr) return 0;
  return entry.handler(context, text, result,
                       TrimReply(text, result.reply, context.state.deviceCount));
}

namespace {

// An empty recordsFrom gives false, so a request that received no records stores nothing.
bool IsRecordCommand(std::string_view command) {
  return command == "meas" ||
         (StartsWith(command, "upld") && command != "upld 0 1" && command != "upld 0 2");
}

// Records of a copy or move handed to the window at a time.
constexpr size_t kStoreBatchRecords = 64;

// The records of a copy or move, read back from the spool and stored a batch at a time. A record
// that cannot be read back (it was checked as it came) is named by its place in the upload.
StoreReport StoreSpooled(CommandContext& context, DeviceWindowRequests& window) {
  RecordSpool& spool = context.uploaded;
  const DecodeContext decode = DecodeContextOf(context.state);
  StoreReport report;
  std::vector<SampleRecord> batch;
  std::string text;
  // With 150 records the batches cover indexes 0-63, 64-127 and 128-149, so the batch stays small
  // however large the upload is.
  for (size_t first = 0; first < spool.size(); first += kStoreBatchRecords) {
    const size_t end = std::min(spool.size(), first + kStoreBatchRecords);
    batch.clear();
    for (size_t i = first; i < end; ++i) {
      int error = spool.Read(i, text);
      // Each spooled text must add exactly one record. The length before decoding shows whether it
      // did, and lets the resize below drop whatever a failed decode had already appended.
      const size_t decoded = batch.size();
      if (error == 0 && (DecodeMeasurementReply(text, decode, batch) != 0 || batch.size() != decoded + 1)) {
        error = EIO;
      }
      if (error != 0) {
        batch.resize(decoded);
        // The '/' after the folder matters: StoreReceived shows the operator just the part behind
        // it. Places count from 1, so index 0 is named as record 1.
        report.unstored.push_back(
            {FormatC("%s/(本体データ%zu件目)", FolderName(SampleFolder::BackUp), i + 1), error});
      }
    }
    StoreReport part = window.StoreReceivedRecords(batch, SampleFolder::BackUp, {first, spool.size()});
    std::move(part.stored.begin(), part.stored.end(), std::back_inserter(report.stored));
    std::move(part.unstored.begin(), part.unstored.end(), std::back_inserter(report.unstored));
  }
  spool.Close();
  return report;
}

// The records of a measurement or an upload into their folder; a copy or move tells the
// operator how it ended.
void StoreReceived(CommandContext& context, DeviceWindowRequests& window) {
  const std::string& command = context.recordsFrom;
  const SampleFolder folder = command == "meas" || command == "upld 0 0" ? SampleFolder::DataBase
                                                                         : SampleFolder::BackUp;
  StoreReport report = folder == SampleFolder::BackUp
                           ? StoreSpooled(context, window)
                           : window.StoreReceivedRecords(context.state.receivedRecords, folder);
  DeviceResult& outcome = context.outcome;
  outcome.stored = std::move(report.stored);
  outcome.unstored = std::move(report.unstored);
  // Only the reason is noted; the request's code stays 0, so the repaint still follows.
  if (!outcome.unstored.empty()) NoteFailure(context, FailureReason::FileNotWritten);
  if (folder == SampleFolder::BackUp) {
    std::string message = context.request.kind == RequestKind::CopyAll ? device_text::kCopyDone
                                                                        : device_text::kMoveDone;
    if (!outcome.unstored.empty()) {
      message = device_text::kStoreFailed;
      for (const UnstoredSample& sample : outcome.unstored) {
        // Cuts through the first '/': "X/a.csv" is shown as "a.csv". Without a '/', find gives
        // npos, npos + 1 wraps to 0 and the whole name is shown.
        message += "\n" + sample.file.substr(sample.file.find('/') + 1);
      }
    }
    context.prompt.Ask(message, PromptButtons::Ok);
  }
}

}  // namespace

DeviceResult ExecuteRequest(CommandContext& context, DeviceWindowRequests& window,
                            const DeviceRequest& request) {
  context.request = request;
  // A fresh outcome is needed because NoteFailure keeps the first reason and would otherwise hold
  // on to that of the previous request.
  context.outcome = DeviceResult{};
  context.outcome.kind = request.kind;
  // A value left from an earlier request would make the storing step below run again for a command
  // that received nothing.
  context.recordsFrom.clear();
  const std::string_view text = RequestCommandText(request.kind);
  int code = RunDeviceCommand(context, text);
  // A stop set while the command succeeded turns it into a failure, so its records are not stored.
  if (code == 0 && context.stop.load(std::memory_order_acquire)) {
    NoteFailure(context, FailureReason::Stopped);
    code = -1;
  }
  context.outcome.code = code;
  if (code != 0) return context.outcome;
  if (IsRecordCommand(context.recordsFrom)) StoreReceived(context, window);
  if (text != "dcnt") window.Invalidate();
  return context.outcome;
}

std::string ClockSettingCommand(int year, int month, int day, int hour, int minute, int second) {
  // %04d gives at least four characters, so there are always two to cut from the end: 2025 becomes
  // "25" and 2005 "05". The values 2025, 3, 7, 9, 5, 0 yield "rtc 25 03 07 09 05 00". Ranges are
  // not checked here.
  std::string yearText = FormatC("%04d", year);
  return "rtc " + yearText.substr(yearText.size() - 2) + " " +
         FormatC("%02d %02d %02d %02d %02d", month, day, hour, minute, second);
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
