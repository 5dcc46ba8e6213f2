// Reply framing as the exchange runs it: pieces of any bytes arrive one after another, and
// after each the collected reply is assessed by the command's rule. Markers split between
// pieces must be counted exactly once, and trimming, count parsing and the shape check must take any reply.
// Input: command byte, device count byte, transport byte, then pieces (16-bit length + bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/protocol.h"
#include "device/reply_shape.h"
#include "fuzz/fuzz_input.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string_view command = fuzz::CommandOf(input.Byte());
  const int32_t deviceCount = static_cast<int8_t>(input.Byte());
  const LinkKind kind = input.Byte() & 1 ? LinkKind::Serial : LinkKind::Tcp;
  const ReplyRule rule = ReplyRuleFor(command, kind);
  if (rule.cap != ReplyCap(command) || ReplyTimeout(command, deviceCount) <= 0) std::abort();

  ReplyText reply;
  size_t scanFrom = 0;
  int okCount = 0;
  while (!input.empty()) {
    std::string_view piece = input.Counted();
    AppendReplyPiece(reply, piece);
    okCount += CountOkFrom(reply.text, &scanFrom);
    if (okCount != CountOk(reply.text) || reply.okCount != okCount) std::abort();
    ReplyMoment moment;
    const uint8_t when = input.Byte();
    moment.quiet = when & 1;
    moment.timeUp = when & 2;
    if (AssessReply(rule, reply, moment) != ReplyState::NeedMore) break;
  }
  if (reply.text.find_first_of("\r\n") != std::string::npos) std::abort();

  const std::string_view trimmed = TrimReply(command, reply.text, deviceCount);
  if (reply.text.compare(0, trimmed.size(), trimmed) != 0) std::abort();  // a prefix of the reply
  ParseRecordCount(reply.text);
  IsCountReply(reply.text);
  ExchangeResult result;
  result.reply = reply.text;
  IsWellFormedReply(command, result, deviceCount);
  return 0;
}
