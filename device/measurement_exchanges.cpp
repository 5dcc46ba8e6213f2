// "meas" and "sht" with the reference measurements "meas w" / "meas d" it runs.
#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "spectral/reference_file.h"

namespace orvane::detail {
namespace {

struct ReferenceKind {
  const char* command;
  PixelInts DeviceState::*nir;
  PixelInts DeviceState::*vis;
  std::string_view defaultFile;
  std::string_view header;
  const char* measuredText;
  const char* savedAsText;
  const char* notSavedText;
};

const ReferenceKind kDark{"meas d", &DeviceState::nirDark, &DeviceState::visDark,
                          kDarkReferenceFileName,
                          kDarkReferenceHeader, device_text::kDarkMeasured,
                          device_text::kDarkMeasuredSavedAs, device_text::kDarkNotSaved};
const ReferenceKind kWhite{"meas w", &DeviceState::nirWhite, &DeviceState::visWhite,
                           kWhiteReferenceFileName,
                           kWhiteReferenceHeader, device_text::kWhiteMeasured,
                           device_text::kWhiteMeasuredSavedAs, device_text::kWhiteNotSaved};

// Blocks alternate NIR, VIS from the start of the reply. The arrays change only when the reply
// held whole pairs of blocks.
bool ReadReferenceBlocks(std::string_view reply, PixelInts& nir, PixelInts& vis) {
  PixelInts newNir{}, newVis{};
  if (ReadAlternatingBlocks(reply, newNir, newVis) != 0) return false;
  nir = newNir;
  vis = newVis;
  return true;
}

int MeasureReference(CommandContext& context, const ReferenceKind& kind) {
  DeviceState& state = context.state;
  ExchangeResult result;
  int code = RunNestedExchange(context, kind.command, result);
  if (code != 0) return code;
  if (!ReadReferenceBlocks(result.reply, state.*kind.nir, state.*kind.vis)) {
    return FailureCode(context);
  }
  const std::filesystem::path& saveAs = context.request.saveAs;
  const bool savedAs = !saveAs.empty();
  const std::filesystem::path path = savedAs ? saveAs : context.programFolder / kind.defaultFile;
  // A file that could not be written is not announced as saved (the operator chose it, or
  // relies on white.csv / dark.csv): the message names it instead.
  if (WriteReferenceFile(path, LocalDateTimeText(), state.temperature, state.humidity,
                         kind.header, state.*kind.nir, state.*kind.vis) != 0) {
    context.outcome.notWritten.push_back(path);
    context.outcome.failure = FailureReason::FileNotWritten;
    context.prompt.Ask(std::string(kind.notSavedText) + path.string(), PromptButtons::Ok);
  } else {
    context.outcome.written.push_back(path);
    context.prompt.Ask(savedAs ? kind.savedAsText : kind.measuredText, PromptButtons::Ok);
  }
  return 0;
}

}  // namespace

int HandleMeasurement(CommandContext& context, std::string_view, const ExchangeResult& result,
                      std::string_view reply) {
  // A reply without its one whole record is a broken exchange; nothing of it is kept.
  DeviceState& state = context.state;
  state.receivedRecords.clear();
  if (result.okCount < kMeasurementBlocks ||
      DecodeMeasurementReply(reply, DecodeContextOf(state), state.receivedRecords) != 0 ||
      state.receivedRecords.size() != 1) {
    state.receivedRecords.clear();
    return FailureCode(context);
  }
  context.recordsFrom = "meas";
  return 0;
}

int HandleReferenceBlocks(CommandContext& context, std::string_view text,
                          const ExchangeResult&, std::string_view reply) {
  const ReferenceKind& kind = text == kDark.command ? kDark : kWhite;
  if (!ReadReferenceBlocks(reply, context.state.*kind.nir, context.state.*kind.vis)) {
    return FailureCode(context);
  }
  return 0;
}

int HandleTemperatureAndReference(CommandContext& context, std::string_view,
                                  const ExchangeResult&, std::string_view reply) {
  DeviceState& state = context.state;
  std::string_view text = reply;
  state.temperature = text.size() > 2 ? ParseFloatPrefix(text.substr(2, 5)) : 0.0f;
  state.humidity = text.size() > 11 ? ParseFloatPrefix(text.substr(11)) : 0.0f;
  switch (context.request.kind) {
    case RequestKind::MeasureDark: return MeasureReference(context, kDark);
    case RequestKind::MeasureWhite: return MeasureReference(context, kWhite);
    default: return 0;
  }
}

}  // namespace orvane::detail
