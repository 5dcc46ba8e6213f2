// The common frame of every command: exchange, failure rules, trimming, dispatch by text.
#include "device/command_engine.h"

#include <thread>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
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

bool PauseUnlessStopped(const std::atomic<bool>& stop, std::chrono::milliseconds pause) {
  const Deadline end = SteadyClock::now() + pause;
  while (!stop.load(std::memory_order_acquire)) {
    auto now = SteadyClock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(end - now, kStopCheckInterval));
  }
  return false;
}

int FailureCode(const CommandContext& context) {
  return context.transport.kind() == LinkKind::Tcp ? 3 : -1;
}

int RunNestedExchange(CommandContext& context, std::string_view text, ExchangeResult& result,
                      const std::function<void(size_t)>& onBytes) {
  const LinkKind kind = context.transport.kind();
  const int tries = NestedTries(context);
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0 && !PauseUnlessStopped(context.stop, kRetryPause)) return -1;
    result = ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop,
                             onBytes);
    if (IsLinkFailure(result.status)) return ExchangeCode(result, kind);
    if (IsSilentSerialReply(result, kind)) return -1;
    if (IsWellFormedReply(text, result, context.state.deviceCount)) return 0;
    // A reply that came whole but in the wrong shape is not asked for again.
    if (result.status == ExchangeStatus::Complete) break;
  }
  return FailureCode(context);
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

int RunDeviceCommand(CommandContext& context, std::string_view text) {
  const LinkKind kind = context.transport.kind();
  ExchangeResult result =
      ExchangeCounted(context.transport, text, context.state.deviceCount, context.stop);
  if (IsLinkFailure(result.status)) {
    // The operator who ordered the clear learns that it failed before the link is rebuilt.
    if (text == "mclr" && WasReplyAwaited(result.status)) {
      context.prompt.Ask(device_text::kClearFailed, PromptButtons::Ok);
    }
    return ExchangeCode(result, kind);
  }
  if (IsSilentSerialReply(result, kind)) return -1;
  // Nothing is taken from a reply of the wrong shape: it fails like a broken exchange.
  if (!IsWellFormedReply(text, result, context.state.deviceCount)) return FailureCode(context);
  const std::string reply = TrimReply(text, result.reply, context.state.deviceCount);

  if (text == "meas" || StartsWith(text, "upld")) {
    context.state.receivedRecords.clear();
    if (text == "meas") return HandleMeasurement(context, result, reply);
    return HandleUpload(context, text, result, reply);
  }
  if (text == "meas w" || text == "meas d") return HandleReferenceBlocks(context, text, reply);
  if (text == "sht") return HandleTemperatureAndReference(context, reply);
  if (text == "dcnt") return HandleCount(context, result, reply);
  if (text == "mclr") return HandleMemoryClear(context, reply);
  if (text == "rtc") return HandleClockRead(context, reply);
  if (StartsWith(text, "rtc") && text.size() >= 5) return HandleClockSet(context, result, reply);
  if (text == "ssid") {
    context.state.deviceId = reply;
    return 0;
  }
  if (text == "fram 1 0") return HandleCalibrationRead(context, reply);
  return 0;
}

int ExecuteSlotCommand(CommandContext& context, DeviceWindowRequests& window,
                       std::string_view slotText) {
  DeviceState& state = context.state;
  state.lastCommand.clear();
  int code = RunDeviceCommand(context, slotText);
  if (code != 0) return code;
  if (context.stop.load(std::memory_order_acquire)) return -1;

  // An upload that "dcnt" started reaches the store under its own text.
  std::string command(slotText);
  if (state.lastCommand == "meas" || StartsWith(state.lastCommand, "upld")) {
    command = state.lastCommand;
  }
  const bool isUpload = StartsWith(command, "upld");
  if (command == "meas" || (isUpload && command != "upld 0 1" && command != "upld 0 2")) {
    const SampleFolder folder = command == "meas" || command == "upld 0 0"
                                    ? SampleFolder::DataBase
                                    : SampleFolder::BackUp;
    std::vector<std::string> unwritten = window.StoreReceivedRecords(state.receivedRecords, folder);
    if (folder == SampleFolder::BackUp) {
      std::string message = state.uploadCopy ? device_text::kCopyDone : device_text::kMoveDone;
      if (!unwritten.empty()) {
        message = device_text::kStoreFailed;
        for (const std::string& name : unwritten) message += "\n" + name;
      }
      context.prompt.Ask(message, PromptButtons::Ok);
    }
  }
  state.uploadManual = false;
  if (slotText != "dcnt") window.Invalidate();
  return 0;
}

std::string ClockSettingCommand(int year, int month, int day, int hour, int minute, int second) {
  std::string yearText = FormatC("%04d", year);
  return "rtc " + yearText.substr(yearText.size() - 2) + " " +
         FormatC("%02d %02d %02d %02d %02d", month, day, hour, minute, second);
}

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
