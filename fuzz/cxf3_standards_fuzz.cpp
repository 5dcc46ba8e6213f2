// CxF3 files of standards: any contents either give standards that keep every rule of a
// standard, written out and read back to the same standards, or are refused with a message
// naming the file, never both.
// Input: the file contents.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "quality/cxf3.h"
#include "quality/standard_import.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ImportedStandards in = ReadCxf3Standards(bytes, "in.cxf", "2024/05/01 09:00:00");
  if (in.error.empty() == in.standards.empty()) std::abort();
  if (!in.error.empty() && in.error.rfind("in.cxf: ", 0) != 0) std::abort();
  if (in.standards.empty()) return 0;
  std::vector<CxfObject> objects;
  for (const Standard& s : in.standards) {
    if (!StandardProblem(s).empty()) std::abort();
    objects.push_back({&s, true});
  }
  const ImportedStandards again = ReadCxf3Standards(FormatCxf3(objects, {"ORVANE", "2024/05/01 09:00:00", "x"}), "again.cxf", "");
  if (!again.error.empty() || again.standards.size() != in.standards.size()) std::abort();
  for (size_t i = 0; i < in.standards.size(); ++i) {
    const Standard& a = in.standards[i];
    const Standard& b = again.standards[i];
    if (a.name != b.name || a.note != b.note || FormatToleranceSet(a.tolerance) != FormatToleranceSet(b.tolerance) ||
        a.colour.spectrum.has_value() != b.colour.spectrum.has_value())
      std::abort();
  }
  return 0;
}
