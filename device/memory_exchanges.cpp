// The instrument's memory: "dcnt" with the automatic and the ordered uploads, the stored
// references "upld 0 1" / "upld 0 2", and "mclr".
#include <algorithm>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "spectral/reference_file.h"

namespace orvane::detail {
namespace {

int FailureCode(const CommandContext& context) {
  return context.transport.kind() == LinkKind::Tcp ? 3 : -1;
}

bool IsFixedUpload(std::string_view text) { return text.substr(0, 6) == "upld 0"; }

void TakeOverReference(CommandContext& context, const std::string& reply, bool white) {
  DeviceState& state = context.state;
  ReferenceHeader header;
  PixelInts& nir = white ? state.nirWhite : state.nirDark;
  PixelInts& vis = white ? state.visWhite : state.visDark;
  DecodeReferenceReply(reply, nir, vis, header);
  WriteReferenceFile(context.programFolder /
                         (white ? kWhiteReferenceFileName : kDarkReferenceFileName),
                     header.dateTime, header.temperature, header.humidity,
                     white ? kWhiteReferenceHeader : kDarkReferenceHeader, nir, vis);
  (white ? state.whiteReceived : state.darkReceived) = true;
}

// The upload that "dcnt" starts, with its own reply handling. A copy or move tells the
// progress sink, if any, its bytes against the expected total, ending with the total.
int RunUpload(CommandContext& context, const std::string& text) {
  ExchangeResult result;
  const int expected = ExpectedOkCount(text);
  const UploadProgress* sink = IsFixedUpload(text) ? nullptr : context.uploadProgress;
  const size_t total = kUploadBytesPerRecord * static_cast<size_t>(std::max(0, context.state.deviceCount));
  std::function<void(size_t)> onBytes;
  if (sink && *sink) {
    onBytes = [sink, total](size_t received) { (*sink)(std::min(received, total), total); };
  }
  int code = RunNestedExchange(
      context, text, [expected](const ExchangeResult& r) { return r.okCount >= expected; },
      result, onBytes);
  if (code != 0) return code;
  if (onBytes) onBytes(total);
  context.state.receivedRecords.clear();
  return HandleUpload(context, text, result,
                      TrimReply(text, result.reply, context.state.deviceCount));
}

}  // namespace

int RunNestedCount(CommandContext& context, int32_t& count) {
  ExchangeResult result;
  const bool tcp = context.transport.kind() == LinkKind::Tcp;
  context.state.countNested = true;
  int code = RunNestedExchange(
      context, "dcnt",
      [tcp](const ExchangeResult& r) { return !tcp || IsWholeCountReply(r.reply); },
      result);
  context.state.countNested = false;
  if (code == 0) count = ParseRecordCount(result.reply);
  return code;
}

int HandleCount(CommandContext& context, const ExchangeResult&, const std::string& reply) {
  DeviceState& state = context.state;
  if (context.transport.kind() == LinkKind::Tcp && !IsWholeCountReply(reply)) {
    return FailureCode(context);
  }
  state.deviceCount = ParseRecordCount(reply);
  if (state.countOnly) {
    state.knownCount = state.deviceCount;
    state.countOnly = false;
    state.countKnown = true;
    return 0;
  }
  std::string upload;
  if (!state.uploadManual) {
    if (state.deviceCount <= state.knownCount) return 0;
    state.knownCount = state.deviceCount;
    upload = "upld 0 0";
  } else {
    if (state.deviceCount <= 0) {
      context.prompt.Ask(device_text::kNoDeviceData, PromptButtons::Ok);
      return 0;
    }
    upload = FormatC("upld %d %d", state.deviceCount, state.uploadCopy ? 0 : 1);
  }
  return RunUpload(context, upload);
}

int HandleUpload(CommandContext& context, std::string_view text, const ExchangeResult& result,
                 const std::string& reply) {
  DeviceState& state = context.state;
  // An upload cut short is a broken link, not a shorter list of records.
  if (result.okCount < ExpectedOkCount(text)) return FailureCode(context);
  if (text == "upld 0 0") {
    DecodeNewestRecordReply(reply, DecodeContextOf(state), state.receivedRecords);
  } else if (text == "upld 0 1" || text == "upld 0 2") {
    TakeOverReference(context, reply, text == "upld 0 1");
  } else if (!IsFixedUpload(text)) {
    DecodeMeasurementReply(reply, DecodeContextOf(state), state.receivedRecords);
    int32_t count = 0;
    int code = RunNestedCount(context, count);
    if (code != 0) return code;
    state.knownCount = count;
  }
  state.lastCommand = std::string(text);
  return 0;
}

int HandleMemoryClear(CommandContext& context, const std::string& reply) {
  if (reply != "OK") {
    context.prompt.Ask(device_text::kClearFailed, PromptButtons::Ok);
    return 0;
  }
  int32_t count = 0;
  int code = RunNestedCount(context, count);
  if (code != 0) return code;
  context.state.knownCount = count;
  context.prompt.Ask(device_text::kCleared, PromptButtons::Ok);
  return 0;
}

}  // namespace orvane::detail
