// "rtc" (read and set the instrument's clock) and the calibration read "fram 1 0".
#include <ctime>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "spectral/wavelength_tables.h"

namespace orvane::detail {
namespace {

constexpr size_t kShortestClockReply = 14;
constexpr int kLastCalibrationAddress = 0x5f;

std::string ClockSettingForNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ClockSettingCommand(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

int HandleClockRead(CommandContext& context, std::string_view, const ExchangeResult&,
                    std::string_view reply) {
  if (context.transport.kind() == LinkKind::Tcp && reply.size() < kShortestClockReply) {
    return FailureCode(context, FailureReason::ShortReply);
  }
  std::string question = std::string(device_text::kSetClockQuestion).append(reply);
  if (context.prompt.Ask(question, PromptButtons::OkCancel) != PromptAnswer::Ok) return 0;
  const std::string line = ClockSettingForNow();
  context.exchanging = line;
  ExchangeResult result =
      ExchangeCounted(context.transport, line, context.state.deviceCount, context.stop, {},
                      context.timing);
  if (!WasReplyAwaited(result.status)) return ExchangeFailure(context, result);
  return HandleClockSet(context, line, result, result.reply);
}

int HandleClockSet(CommandContext& context, std::string_view, const ExchangeResult& result,
                   std::string_view reply) {
  if (reply == "OK" && !IsLinkFailure(result.status)) {
    context.prompt.Ask(device_text::kClockSet, PromptButtons::Ok);
    return 0;
  }
  context.prompt.Ask(device_text::kClockSetFailed, PromptButtons::Ok);
  // Over TCP an unconfirmed setting rebuilds the link; over serial only a failed exchange
  // does, and a whole reply other than "OK" leaves the operator to set the clock again.
  if (ExchangeCode(result, context.transport.kind()) != 0) return ExchangeFailure(context, result);
  const int code = FailureCode(context, FailureReason::ErrorReply);
  return context.transport.kind() == LinkKind::Serial ? 0 : code;
}

int HandleCalibrationRead(CommandContext& context, std::string_view, const ExchangeResult&,
                          std::string_view reply) {
  std::string collected = RemoveOkMarkers(reply);
  for (int address = 1; address <= kLastCalibrationAddress; ++address) {
    ExchangeResult result;
    // An address that timed out, was refused or came garbled ends the read and the connection
    // sequence: the link is rebuilt and the read runs again, and the tables stay as they were.
    int code = RunNestedExchange(context, FormatC("fram 1 %x", address), result);
    if (code != 0) return code;
    collected += RemoveOkMarkers(result.reply);
  }
  // Every address answered: a text of another length than 192 digits gives the defaults.
  DeviceState& state = context.state;
  DecodeWavelengthCalibration(collected, state.nirWavelengths, state.visWavelengths);
  return 0;
}

int HandleIdentity(CommandContext& context, std::string_view, const ExchangeResult&,
                   std::string_view reply) {
  context.state.deviceId = reply;
  return 0;
}

}  // namespace orvane::detail
