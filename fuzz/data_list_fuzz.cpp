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
    for (const char* name : {kDataBaseFolder, kBackUpFolder}) {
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
  for (const char* name : {kDataBaseFolder, kBackUpFolder}) {
    fuzz::WriteInputFile(SampleFolderPath(program, name) / kDataListFileName, bytes);
  }
  SampleLists lists;
  LoadDataBaseNames(program, lists);
  LoadBackUpNames(program, lists);
  if (lists.checked.size() != lists.dataBaseFiles.size()) std::abort();
  for (size_t row = 0; row < lists.dataBaseFiles.size() && row < 4; ++row) {
    if (!SampleAt(lists, row)) std::abort();
    LabelAt(lists, row);
  }
  for (const auto* names : {&lists.dataBaseFiles, &lists.backUpFiles}) {
    for (const std::string& name : *names) {
      if (!IsPlainName(name)) std::abort();
    }
  }
  return 0;
}
