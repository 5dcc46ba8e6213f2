// Reply framing as the exchange runs it: pieces of any bytes arrive one after another, and
// after each the collected reply is assessed by the command's rule. Markers split between
// pieces must be counted exactly once, and trimming and count parsing must take any reply.
// Input: command byte, device count byte, transport byte, then pieces (16-bit length + bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/protocol.h"
#include "fuzz/fuzz_input.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string_view command = fuzz::CommandOf(input.Byte());
  const int32_t deviceCount = static_cast<int8_t>(input.Byte());
  const LinkKind kind = input.Byte() & 1 ? LinkKind::Serial : LinkKind::Tcp;
  const ReplyRule rule = ReplyRuleFor(command, kind);
  if (rule.cap != ReplyCap(command) || ReplyTimeout(command, deviceCount) <= 0) std::abort();

  std::string reply;
  ReplyProgress progress;
  size_t scanFrom = 0;
  while (!input.empty()) {
    std::string_view piece = input.Counted();
    progress.rawBytes += piece.size();
    progress.sawCr = AppendReplyPiece(reply, piece) || progress.sawCr;
    progress.okCount += CountOkFrom(reply, &scanFrom);
    if (progress.okCount != CountOk(reply)) std::abort();
    progress.reply = reply;
    progress.settled = input.Byte() & 1;
    if (AssessReply(rule, progress) != ReplyState::NeedMore) break;
  }
  if (reply.find_first_of("\r\n") != std::string::npos) std::abort();

  const std::string trimmed = TrimReply(command, reply, deviceCount);
  if (reply.compare(0, trimmed.size(), trimmed) != 0) std::abort();  // a prefix of the reply
  ParseRecordCount(reply);
  IsWholeCountReply(reply);
  return 0;
}
