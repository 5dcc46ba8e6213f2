// Internal to the command engine: the reply handlers of each command family and the nested
// exchanges they run. Not part of the device link's interface.
#pragma once

#include "device/command_engine.h"
#include "spectral/record_decoding.h"

namespace orvane::detail {

// Tries of a nested exchange: over TCP a reply may arrive incomplete within its time-out and is
// requested again; over serial the first reply is final.
int NestedTries(const CommandContext& context);

// Runs text until its reply is well formed (IsWellFormedReply), at most NestedTries times,
// 100 ms apart; only a reply that did not complete is asked for again. A link failure (closed,
// send or read error, error reply, bytes beyond the reply, stop) ends at once. Returns 0 with
// the accepted result, or the failure code. onBytes, when set, hears the bytes received so far;
// records, when set, takes the records of a memory upload as they come (ExchangeCounted).
int RunNestedExchange(CommandContext& context, std::string_view text, ExchangeResult& result,
                      const std::function<void(size_t)>& onBytes = {},
                      RecordSink* records = nullptr);

// Notes why the request failed (the first failure counts) and returns the command's failure
// code on this transport (TCP 3, serial -1).
int FailureCode(CommandContext& context, FailureReason reason = FailureReason::MalformedReply);
// Notes the failure of an exchange and returns its code (ExchangeCode).
int ExchangeFailure(CommandContext& context, const ExchangeResult& result);
// Why an exchange that did not end Complete failed.
FailureReason ReasonOf(const ExchangeResult& result);

// True for statuses that end a command whatever its handling would say.
bool IsLinkFailure(ExchangeStatus status);
// True when the line went out and a reply was waited for (whatever came of it): the failure
// messages of "mclr" and of the clock setting are then due.
bool WasReplyAwaited(ExchangeStatus status);
// Over serial the wait for a reply is bounded by its time-out: no byte at all by then means
// the instrument is gone (the serial line has no other sign of it).
bool IsSilentSerialReply(const ExchangeResult& result, LinkKind kind);

DecodeContext DecodeContextOf(const DeviceState& state);

// Reply handlers of the command table; reply is the trimmed reply, result the exchange as it
// came.
int HandleMeasurement(CommandContext& context, std::string_view text, const ExchangeResult& result,
                      std::string_view reply);
// "meas w" / "meas d" run as commands of their own: the blocks become the device reference.
int HandleReferenceBlocks(CommandContext& context, std::string_view text,
                          const ExchangeResult& result, std::string_view reply);
// "sht": temperature and humidity, then the reference measurement the request asks for.
int HandleTemperatureAndReference(CommandContext& context, std::string_view text,
                                  const ExchangeResult& result, std::string_view reply);
int HandleCount(CommandContext& context, std::string_view text, const ExchangeResult& result,
                std::string_view reply);
int HandleUpload(CommandContext& context, std::string_view text, const ExchangeResult& result,
                 std::string_view reply);
int HandleMemoryClear(CommandContext& context, std::string_view text,
                      const ExchangeResult& result, std::string_view reply);
int HandleClockRead(CommandContext& context, std::string_view text, const ExchangeResult& result,
                    std::string_view reply);
int HandleClockSet(CommandContext& context, std::string_view text, const ExchangeResult& result,
                   std::string_view reply);
int HandleIdentity(CommandContext& context, std::string_view text, const ExchangeResult& result,
                   std::string_view reply);
int HandleCalibrationRead(CommandContext& context, std::string_view text,
                          const ExchangeResult& result, std::string_view reply);

// "dcnt" inside another command: its count, after up to NestedTries tries until the reply is
// a count.
int RunNestedCount(CommandContext& context, int32_t& count);

// Waits up to the pause unless stop is set first. Returns false on stop.
bool PauseUnlessStopped(const std::atomic<bool>& stop, std::chrono::microseconds pause);

}  // namespace orvane::detail
