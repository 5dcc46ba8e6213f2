// CGATS files of standards (.ti3 and print data sets): any contents either give standards that
// keep every rule of a standard or are refused with a message naming the file, never both.
// Input: the file contents.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "quality/standard_import.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ImportedStandards in = ReadCgatsStandards(bytes, "in.ti3", "2024/05/01 09:00:00");
  if (in.error.empty() == in.standards.empty()) std::abort();
  if (!in.error.empty() && in.error.rfind("in.ti3: ", 0) != 0) std::abort();
  for (const Standard& s : in.standards)
    if (!StandardProblem(s).empty()) std::abort();
  return 0;
}
