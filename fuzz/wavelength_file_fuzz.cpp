// The wavelength files nm/nir.nm and nm/vis.nm: loaded into both tables at start, and read
// again for the colour bands on every store.
// Input: the file contents (written to both files of a private program folder).
#include "fuzz/fuzz_input.h"
#include "spectral/band_tables.h"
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
  std::vector<double> values;
  if (!ReadWavelengthFileValues(WavelengthFilePath(folder.path(), kVisChannelName), values) ||
      values.size() > PixelCount) {
    std::abort();
  }
  PixelFloats nir{}, vis{};
  LoadWavelengthFiles(folder.path(), nir, vis);
  const BandInts bandPixel = ComputeBandPixels(folder.path());
  for (int pixel : bandPixel) {
    if (pixel < 0 || pixel >= PixelCount) std::abort();
  }
  ComputeBandTables(folder.path(), bandPixel);
  return 0;
}
