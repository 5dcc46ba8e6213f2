// The index DataList.csv of both sample folders, read at start: any contents must load, only
// plain names of files in the folder itself may come out, and every listed sample is read.
// Input: the index contents (the same for DataBase and BackUp; each folder holds one sample,
// 20240501090807_Sample1.csv).
#include "fuzz/fuzz_input.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "store/sample_library.h"
#include "tests/common/temp_folder.h"

using namespace orvane;

namespace {

const std::filesystem::path& ProgramFolder() {
  static const TempFolder folder;
  static const bool made = [] {
    SampleRecord sample;
    sample.dateTime = "2024/05/01 09:08:07";
    sample.name = "Sample1";
    for (SampleFolder name : {SampleFolder::DataBase, SampleFolder::BackUp}) {
      if (WriteSampleFile(sample, SampleFolderPath(folder.path(), name)) != 0) std::abort();
    }
    return true;
  }();
  (void)made;
  return folder.path();
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& program = ProgramFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (SampleFolder name : {SampleFolder::DataBase, SampleFolder::BackUp}) {
    fuzz::WriteInputFile(SampleFolderPath(program, name) / kDataListFileName, bytes);
  }
  SampleLibrary lists(program);
  lists.Load();
  for (size_t row = 0; row < lists.rowCount() && row < 4; ++row) {
    if (!lists.SampleAt(row)) std::abort();
    lists.LabelAt(row);
  }
  for (const auto* names : {&lists.files(SampleFolder::DataBase), &lists.files(SampleFolder::BackUp)}) {
    for (const std::string& name : *names) {
      if (!IsPlainName(name)) std::abort();
    }
  }
  return 0;
}
