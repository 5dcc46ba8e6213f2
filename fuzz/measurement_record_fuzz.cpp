// Full records ("meas" and the copy/move uploads): any reply must decode without harm, and
// every record kept must survive the completion that storing gives it.
// Input: decode context (record_setup.h), then the reply without line ends.
#include "fuzz/record_setup.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const fuzz::DecodeInput decode = fuzz::DecodeInputFrom(input);
  const std::string_view reply = input.Rest();
  std::vector<SampleRecord> received;
  DecodeMeasurementReply(reply, decode.context(), received);
  // A record takes its 28-character header and six "OK" markers at least.
  if (received.size() > reply.size() / (kRecordHeaderLength + 2 * kMeasurementBlocks)) std::abort();
  for (SampleRecord& record : received) fuzz::CompleteRecord(record, *decode.tables);
  return 0;
}
