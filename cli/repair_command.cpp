// orvane-cli repair: takes back into DataBase/DataList.csv the sample files of DataBase that it
// does not name (a program killed between writing a sample file and its index line leaves one),
// at the end of the list in date-time order, and stores into BackUp the records of a copy or move
// that an earlier run kept because it could not store them, as the window offers at its start,
// without asking.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "cli/folder_lock.h"
#include "device/kept_records.h"
#include "spectral/spectral_setup.h"
#include "store/store.h"
#include "store/unlisted_samples.h"

namespace orvane::cli {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;

bool Fail(const std::string& message) {
  std::fprintf(stderr, "orvane-cli repair: %s\n", message.c_str());
  return false;
}

bool ParseProgramFolder(const Args& args, std::filesystem::path& programFolder) {
  std::string folder;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--program-folder") return Fail("unknown argument \"" + args[i] + "\"");
    if (!folder.empty()) return Fail("--program-folder given twice");
    if (i + 1 >= args.size() || args[i + 1].empty()) return Fail("--program-folder needs a value");
    folder = args[++i];
  }
  std::error_code ec;
  programFolder = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(folder, ec);
  if (ec) return Fail("cannot resolve the program folder \"" + (folder.empty() ? "." : folder) + "\": " + ec.message());
  if (!std::filesystem::is_directory(programFolder, ec)) return Fail("no program folder " + programFolder.string());
  return true;
}

// The kept records of an unfinished copy or move into BackUp; false when some could not be stored
// (they stay kept, each named).
bool StoreKeptRecordFiles(const std::filesystem::path& programFolder, SampleLibrary& library) {
  const std::vector<std::filesystem::path> kept = FindKeptRecordFiles(programFolder);
  if (kept.empty()) return true;
  const StoreReport report = StoreKeptRecords(kept, LoadSpectralSetup(programFolder), library);
  for (const std::string& file : report.stored) std::printf("%s\n", file.c_str());
  std::fprintf(stderr, "orvane-cli repair: %zu kept record(s) of a copy or move stored into %s\n", report.stored.size(),
               FolderName(SampleFolder::BackUp));
  for (const UnstoredSample& unstored : report.unstored) {
    Fail(unstored.file + " not stored: " + (unstored.error == kErrorNotCp932 ? "a name has no code page 932 form" : std::strerror(unstored.error)));
  }
  return report.unstored.empty();
}

}  // namespace

int RunRepair(const Args& args) {
  std::filesystem::path programFolder;
  if (!ParseProgramFolder(args, programFolder)) return kExitBadInput;
  const FolderLock lock(programFolder);
  if (!lock.Held("repair", programFolder)) return kExitBadInput;
  SampleLibrary library(programFolder);
  library.Load();
  const std::vector<std::string> files = FindUnlistedSamples(library);
  if (int error = AddUnlistedSamples(library, files); error != 0) {
    Fail(std::to_string(files.size()) + " unlisted sample file(s) not added: " + kDataListFileName +
         " could not be written: " + (error == kErrorNotCp932 ? "a name has no code page 932 form" : std::strerror(error)));
    return kExitBadInput;
  }
  for (const std::string& file : files) std::printf("%s/%s\n", FolderName(SampleFolder::DataBase), file.c_str());
  std::fprintf(stderr, "orvane-cli repair: %zu sample file(s) added to %s/%s\n", files.size(), FolderName(SampleFolder::DataBase),
               kDataListFileName);
  return StoreKeptRecordFiles(programFolder, library) ? kExitOk : kExitBadInput;
}

}  // namespace orvane::cli
