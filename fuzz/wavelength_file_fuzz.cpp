// The wavelength files nm/nir.nm and nm/vis.nm: loaded into the spectral set-up at start and
// after each connection.
// Input: the file contents (written to both files of a private program folder).
#include "fuzz/fuzz_input.h"
#include "spectral/spectral_setup.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/temp_folder.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder folder;
  static const bool made = std::filesystem::create_directory(folder.path() / "nm");
  (void)made;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::string_view channel : {kNirChannelName, kVisChannelName}) {
    fuzz::WriteInputFile(WavelengthFilePath(folder.path(), channel), bytes);
  }
  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  if (setup.visFileValues.size() > PixelCount) std::abort();
  for (int pixel : setup.bandPixel) {
    if (pixel < 0 || pixel >= PixelCount) std::abort();
  }
  return 0;
}
