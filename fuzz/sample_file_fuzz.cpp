// Sample files may be edited by hand or come from elsewhere: reading any bytes must be safe,
// and whatever was read and written again must read back the same (checked for inputs with
// the whole fixed layout; the check costs ten times the read).
// Input: the file contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_io.h"
#include "store/sample_file.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SampleRecord record;
  ParseSampleFile(std::string_view(reinterpret_cast<const char*>(data), size), record);
  SampleFileName(record);
  std::string bytes;
  if (!FormatSampleFile(record, bytes)) return 0;  // a text without a code page 932 form
  if (SplitLines(std::string_view(reinterpret_cast<const char*>(data), size)).size() <
      kSampleFileFixedLines) {
    return 0;
  }
  SampleRecord again;
  ParseSampleFile(bytes, again);
  std::string bytesAgain;
  if (!FormatSampleFile(again, bytesAgain) || bytesAgain != bytes) std::abort();
  return 0;
}
