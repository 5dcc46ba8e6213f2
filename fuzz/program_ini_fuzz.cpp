// The INI files the program reads at start: settings.ini (connection), WhiteDarkPath.ini
// (custom reference files) and CompareDataPath.ini (the comparison sample, read again).
// Input: the file contents (written as all three files).
#include "foundation/settings.h"
#include "fuzz/fuzz_input.h"
#include "spectral/reference_file.h"
#include "store/compare_sample.h"
#include "tests/common/temp_folder.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder program;
  static const std::filesystem::path dataFolder = program.path() / "config";
  static const bool made = std::filesystem::create_directory(dataFolder);
  (void)made;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteInputFile(SettingsPath(dataFolder), bytes);
  fuzz::WriteInputFile(program.path() / kReferencePathsIniName, bytes);
  fuzz::WriteInputFile(program.path() / kComparePathIniName, bytes);

  const AppSettings settings = ReadSettings(dataFolder);
  IsValidIpv4Address(settings.address);
  ReferenceFilesExist(ReadReferencePaths(program.path()));
  CompareSampleState compare;
  RestoreCompareSample(program.path(), compare);
  return 0;
}
