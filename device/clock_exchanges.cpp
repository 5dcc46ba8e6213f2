// The instrument's clock (read, and set when the operator confirms), its identity, and the
// calibration read.
#include <ctime>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/command_table.h"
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

LinkStatus HandleClockRead(CommandContext& context, const ExchangeResult&,
                           std::string_view reply) {
  if (context.transport.kind() == LinkKind::Tcp && reply.size() < kShortestClockReply) {
    return FailLink(context, FailureReason::ShortReply);
  }
  context.collected = reply;
  return LinkStatus::Kept;
}

LinkStatus SetClockIfConfirmed(CommandContext& context) {
  const std::string question = device_text::kSetClockQuestion + context.collected;
  if (context.prompt.Ask(question, PromptButtons::OkCancel) != PromptAnswer::Ok) {
    return LinkStatus::Kept;
  }
  // Sent once; its reply is handled whenever one was awaited, so that the operator hears of a
  // failed setting before the link is rebuilt.
  const std::string line = ClockSettingForNow();
  context.exchanging = line;
  ExchangeResult result =
      ExchangeCounted(context.transport, line, context.state.deviceCount, context.stop, {},
                      context.timing);
  if (!WasReplyAwaited(result.status)) return ExchangeFailure(context, result);
  return HandleReply(context, line, result);
}

LinkStatus HandleClockSet(CommandContext& context, const ExchangeResult& result,
                          std::string_view reply) {
  if (reply == "OK" && !IsLinkFailure(result.status)) {
    context.prompt.Ask(device_text::kClockSet, PromptButtons::Ok);
    return LinkStatus::Kept;
  }
  context.prompt.Ask(device_text::kClockSetFailed, PromptButtons::Ok);
  // Over TCP an unconfirmed setting rebuilds the link; over serial only a failed exchange
  // does, and a whole reply other than "OK" leaves the operator to set the clock again.
  if (result.status != ExchangeStatus::Complete) return ExchangeFailure(context, result);
  const LinkStatus status = FailLink(context, FailureReason::ErrorReply);
  return context.transport.kind() == LinkKind::Serial ? LinkStatus::Kept : status;
}

LinkStatus HandleCalibrationBytes(CommandContext& context, const ExchangeResult&,
                                  std::string_view reply) {
  context.collected += RemoveOkMarkers(reply);
  return LinkStatus::Kept;
}

LinkStatus ReadRemainingCalibration(CommandContext& context) {
  for (int address = 1; address <= kLastCalibrationAddress; ++address) {
    // An address that timed out, was refused or came garbled ends the read and the connection
    // sequence: the link is rebuilt and the read runs again, and the set-up stays as it was.
    if (RunNestedCommand(context, CalibrationAddressCommand(address)) != LinkStatus::Kept) {
      return LinkStatus::Ended;
    }
  }
  // Every address answered: a text of another length than 192 digits gives the defaults.
  WavelengthCalibration& calibration = context.outcome.calibration.emplace();
  DecodeWavelengthCalibration(context.collected, calibration.nir, calibration.vis);
  return LinkStatus::Kept;
}

LinkStatus HandleIdentity(CommandContext& context, const ExchangeResult&,
                          std::string_view reply) {
  context.state.deviceId = reply;
  return LinkStatus::Kept;
}

}  // namespace orvane::detail
