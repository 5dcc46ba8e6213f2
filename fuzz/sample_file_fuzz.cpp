// Sample files may be edited by hand or come from elsewhere: reading any bytes must be safe,
// and whatever was read must be writable again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/sample_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::SampleRecord record;
  orvane::ParseSampleFile(std::string_view(reinterpret_cast<const char*>(data), size), record);
  std::string bytes;
  orvane::FormatSampleFile(record, bytes);
  orvane::SampleFileName(record);
  return 0;
}
