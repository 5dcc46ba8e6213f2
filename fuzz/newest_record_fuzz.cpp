// The newest record ("upld 0 0": header, NIR and VIS signal) decoded against the device
// reference, then completed as storing does.
// Input: decode context (record_setup.h), then the reply without line ends.
#include "fuzz/record_setup.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const fuzz::DecodeInput decode = fuzz::DecodeInputFrom(input);
  std::vector<SampleRecord> received;
  DecodeNewestRecordReply(input.Rest(), decode.context(), received);
  for (SampleRecord& record : received) fuzz::CompleteRecord(record, *decode.tables);
  return 0;
}
