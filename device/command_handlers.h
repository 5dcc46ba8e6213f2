// Internal to the command engine: the reply handlers of the command table, the steps of the
// request plans and the nested exchanges they run. Not part of the device link's interface.
#pragma once

#include "device/command_engine.h"
#include "spectral/record_decoding.h"

namespace orvane::detail {

// Runs text until its reply is well formed (IsWellFormedReply), at most NestedTries times,
// 100 ms apart; only a reply that did not complete is asked for again. A link failure (closed,
// send or read error, error reply, bytes beyond the reply, stop) ends at once. Kept with the
// accepted result, or Ended. onBytes, when set, hears the bytes received so far; records, when
// set, takes the records of a memory upload as they come (ExchangeCounted).
LinkStatus RunNestedExchange(CommandContext& context, std::string_view text,
                             ExchangeResult& result,
                             const std::function<void(size_t)>& onBytes = {},
                             RecordSink* records = nullptr);
// The command table's handler of text for an accepted reply (Kept when it has none).
LinkStatus HandleReply(CommandContext& context, std::string_view text,
                       const ExchangeResult& result);
// RunNestedExchange, then HandleReply.
LinkStatus RunNestedCommand(CommandContext& context, std::string_view text);

// Notes why the request failed (the first failure counts) and ends the link.
LinkStatus FailLink(CommandContext& context, FailureReason reason = FailureReason::MalformedReply);
// Notes the failure of an exchange that did not complete and ends the link.
LinkStatus ExchangeFailure(CommandContext& context, const ExchangeResult& result);
// The one record of a reply, decoded by decode into context.received (recordsReceived set); a
// reply that does not give exactly one fails the link and leaves nothing received.
using RecordDecoder = int (*)(std::string_view, const DecodeContext&, std::vector<SampleRecord>&);
LinkStatus TakeOneRecord(CommandContext& context, std::string_view reply, RecordDecoder decode);

// True for statuses that end a command whatever its handling would say.
bool IsLinkFailure(ExchangeStatus status);
// True when the line went out and a reply was waited for (whatever came of it): the failure
// messages of the memory clear and of the clock setting are then due.
bool WasReplyAwaited(ExchangeStatus status);

// Reply handlers of the command table; reply is the trimmed reply, result the exchange as it
// came.
LinkStatus HandleMeasurement(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply);
// The blocks of a reference measurement become the device reference.
LinkStatus HandleWhiteBlocks(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply);
LinkStatus HandleDarkBlocks(CommandContext& context, const ExchangeResult& result,
                            std::string_view reply);
// Temperature and humidity.
LinkStatus HandleConditions(CommandContext& context, const ExchangeResult& result,
                            std::string_view reply);
// The record count read, into the outcome.
LinkStatus HandleCount(CommandContext& context, const ExchangeResult& result,
                       std::string_view reply);
// The stored references: the device reference and its file.
LinkStatus HandleStoredWhite(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply);
LinkStatus HandleStoredDark(CommandContext& context, const ExchangeResult& result,
                            std::string_view reply);
LinkStatus HandleNewestRecord(CommandContext& context, const ExchangeResult& result,
                              std::string_view reply);
// The end of a copy or move: every record was spooled as it came, none is left in the reply.
LinkStatus HandleMemoryUpload(CommandContext& context, const ExchangeResult& result,
                              std::string_view reply);
LinkStatus HandleMemoryClear(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply);
// The clock's time, kept for the operator's question.
LinkStatus HandleClockRead(CommandContext& context, const ExchangeResult& result,
                           std::string_view reply);
LinkStatus HandleClockSet(CommandContext& context, const ExchangeResult& result,
                          std::string_view reply);
LinkStatus HandleIdentity(CommandContext& context, const ExchangeResult& result,
                          std::string_view reply);
// One address's calibration bytes, added to the collected text.
LinkStatus HandleCalibrationBytes(CommandContext& context, const ExchangeResult& result,
                                  std::string_view reply);

// Steps of the request plans, run after the first command's reply was handled.
LinkStatus TakeCountAsKnown(CommandContext& context);      // ReadCount
LinkStatus TakeOverNewerRecord(CommandContext& context);   // Poll
LinkStatus UploadWholeMemory(CommandContext& context);     // CopyAll, MoveAll
LinkStatus MeasureWhiteReference(CommandContext& context); // MeasureWhite
LinkStatus MeasureDarkReference(CommandContext& context);  // MeasureDark
LinkStatus CountAfterClear(CommandContext& context);       // ClearMemory
LinkStatus ReadRemainingCalibration(CommandContext& context);  // ReadCalibration
LinkStatus SetClockIfConfirmed(CommandContext& context);   // SetClock

}  // namespace orvane::detail
