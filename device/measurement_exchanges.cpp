// The measurement and the reference measurements, with the conditions they are taken under.
#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/command_table.h"
#include "spectral/reference_file.h"

namespace orvane::detail {
namespace {

struct ReferenceKind {
  std::string_view command;
  PixelInts DeviceReference::*nir;
  PixelInts DeviceReference::*vis;
  std::string_view defaultFile;
  std::string_view header;
  const char* measuredText;
  const char* savedAsText;
  const char* notSavedText;
};

constexpr ReferenceKind kDark{command::kMeasureDark, &DeviceReference::nirDark,
                              &DeviceReference::visDark, kDarkReferenceFileName,
                              kDarkReferenceHeader, device_text::kDarkMeasured,
                              device_text::kDarkMeasuredSavedAs, device_text::kDarkNotSaved};
constexpr ReferenceKind kWhite{command::kMeasureWhite, &DeviceReference::nirWhite,
                               &DeviceReference::visWhite, kWhiteReferenceFileName,
                               kWhiteReferenceHeader, device_text::kWhiteMeasured,
                               device_text::kWhiteMeasuredSavedAs, device_text::kWhiteNotSaved};

// Blocks alternate NIR, VIS from the start of the reply. The arrays change only when the reply
// held whole pairs of blocks.
LinkStatus TakeReferenceBlocks(CommandContext& context, std::string_view reply,
                               const ReferenceKind& kind) {
  PixelInts nir{}, vis{};
  if (ReadAlternatingBlocks(reply, nir, vis) != 0) return FailLink(context);
  context.state.reference.*kind.nir = nir;
  context.state.reference.*kind.vis = vis;
  return LinkStatus::Kept;
}

// The reference measurement, then its file: the operator's choice or white.csv / dark.csv.
LinkStatus MeasureReference(CommandContext& context, const ReferenceKind& kind) {
  if (RunNestedCommand(context, kind.command) != LinkStatus::Kept) return LinkStatus::Ended;
  const DeviceState& state = context.state;
  const std::filesystem::path& saveAs = context.request.saveAs;
  const bool savedAs = !saveAs.empty();
  const std::filesystem::path path = savedAs ? saveAs : context.programFolder / kind.defaultFile;
  // A file that could not be written is not announced as saved (the operator chose it, or
  // relies on white.csv / dark.csv): the message names it instead.
  if (WriteReferenceFile(path, LocalDateTimeText(), state.temperature, state.humidity,
                         kind.header, state.reference.*kind.nir, state.reference.*kind.vis) != 0) {
    context.outcome.notWritten.push_back(path);
    context.outcome.failure = FailureReason::FileNotWritten;
    context.prompt.Ask(std::string(kind.notSavedText) + path.string(), PromptButtons::Ok);
  } else {
    context.outcome.written.push_back(path);
    context.prompt.Ask(savedAs ? kind.savedAsText : kind.measuredText, PromptButtons::Ok);
  }
  return LinkStatus::Kept;
}

}  // namespace

LinkStatus HandleMeasurement(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply) {
  // A reply without its one whole record is a broken exchange; nothing of it is kept.
  if (result.okCount < kMeasurementBlocks) {
    context.received.clear();
    return FailLink(context);
  }
  return TakeOneRecord(context, reply, DecodeMeasurementReply);
}

LinkStatus HandleWhiteBlocks(CommandContext& context, const ExchangeResult&,
                             std::string_view reply) {
  return TakeReferenceBlocks(context, reply, kWhite);
}

LinkStatus HandleDarkBlocks(CommandContext& context, const ExchangeResult&,
                            std::string_view reply) {
  return TakeReferenceBlocks(context, reply, kDark);
}

LinkStatus HandleConditions(CommandContext& context, const ExchangeResult&,
                            std::string_view reply) {
  DeviceState& state = context.state;
  state.temperature = reply.size() > 2 ? ParseFloatPrefix(reply.substr(2, 5)) : 0.0f;
  state.humidity = reply.size() > 11 ? ParseFloatPrefix(reply.substr(11)) : 0.0f;
  return LinkStatus::Kept;
}

LinkStatus MeasureWhiteReference(CommandContext& context) {
  return MeasureReference(context, kWhite);
}

LinkStatus MeasureDarkReference(CommandContext& context) {
  return MeasureReference(context, kDark);
}

}  // namespace orvane::detail
