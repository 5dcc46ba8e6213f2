// White and dark reference files, which the operator may pick from anywhere: any contents
// must read, and what was read must be written and read back unchanged.
// Input: the file contents.
#include "fuzz/fuzz_input.h"
#include "spectral/reference_file.h"
#include "tests/common/temp_folder.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder folder;
  const std::filesystem::path path = folder.path() / kWhiteReferenceFileName;
  fuzz::WriteInputFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  PixelInts nir{}, vis{};
  ReadReferenceFile(path, nir, vis);
  const CustomReference custom = LoadCustomReference(path, path);
  if (custom.nirWhite != nir || custom.visDark != vis) std::abort();

  const std::filesystem::path copy = folder.path() / kDarkReferenceFileName;
  if (WriteReferenceFile(copy, "2024/05/01 09:08:07", 23.5f, 45.0f, kDarkReferenceHeader, nir,
                         vis) != 0) {
    std::abort();
  }
  PixelInts nirAgain{}, visAgain{};
  if (ReadReferenceFile(copy, nirAgain, visAgain) != 0 || nirAgain != nir || visAgain != vis) {
    std::abort();
  }
  return 0;
}
