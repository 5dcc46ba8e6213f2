#include "store/sample_edit.h"

#include <system_error>
#include <vector>

#include "store/sample_file.h"
#include "store/write_failure.h"

namespace orvane {
namespace {

void Tell(OperatorPrompt& prompt, std::string_view text) { prompt.Ask(text, PromptButtons::Ok); }

// True when newFile would replace a file that is not the renamed sample's own.
bool NameTaken(const std::filesystem::path& folder, const SampleLists& lists, size_t row,
               const std::string& newFile) {
  if (newFile == lists.dataBaseFiles[row]) return false;
  for (size_t j = 0; j < lists.dataBaseFiles.size(); ++j)
    if (j != row && lists.dataBaseFiles[j] == newFile) return true;
  // An error here (a name too long, no access) fails the write that follows just the same.
  std::error_code ec;
  return std::filesystem::exists(folder / newFile, ec);
}

}  // namespace

RenameOutcome RenameSample(int row, const std::string& editedText, SampleLists& lists, OperatorPrompt& prompt) {
  if (editedText.empty()) return RenameOutcome::Unchanged;
  SampleNameCheck check = CheckSampleName(editedText);
  if (check.problem != NameProblem::None) {
    Tell(prompt, NameRefusalText(check));
    return RenameOutcome::Refused;
  }
  if (row < 0 || static_cast<size_t>(row) >= lists.dataBaseFiles.size())
    return RenameOutcome::Unchanged;
  const size_t i = static_cast<size_t>(row);
  const std::filesystem::path& programFolder = lists.programFolder;
  const std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  SampleRecord renamed = *SampleAt(lists, i);
  renamed.name = std::move(check.name);
  const std::string oldFile = lists.dataBaseFiles[i];
  const std::string newFile = SampleFileName(renamed);
  if (NameTaken(folder, lists, i, newFile)) {
    Tell(prompt, kNameTakenText);
    return RenameOutcome::Refused;
  }

  // New file first, then the index, then the old file: a failure never loses the sample.
  if (int error = WriteSampleFile(renamed, folder); error != 0) {
    Tell(prompt, std::string(kRenameWriteFailedText) + "\n" + newFile + "\n" + WriteFailureReason(error));
    return RenameOutcome::Failed;
  }
  lists.dataBaseFiles[i] = newFile;
  if (int error = WriteDataBaseIndexAfterRename(lists, i); error != 0) {
    lists.dataBaseFiles[i] = oldFile;
    std::error_code ec;
    if (newFile != oldFile) std::filesystem::remove(folder / newFile, ec);
    lists.dataBaseNumbers.folderTimeNs = -1;  // the folder changed twice: count it again
    Tell(prompt, std::string(kRenameWriteFailedText) + "\n" + kDataListFileName + "\n" + WriteFailureReason(error));
    return RenameOutcome::Failed;
  }
  ForgetSample(lists, oldFile);
  RememberSample(lists, newFile, std::move(renamed));
  NoteFileAdded(folder, lists.dataBaseNumbers, newFile);
  std::error_code ec;
  if (newFile == oldFile || std::filesystem::remove(folder / oldFile, ec))
    NoteFileRemoved(folder, lists.dataBaseNumbers, oldFile);
  else
    Tell(prompt, std::string(kOldFileNotRemovedText) + oldFile);
  for (SampleLibraryObserver* observer : lists.observers) observer->SampleRenamed(row);
  return RenameOutcome::Renamed;
}

int DeleteCheckedSamples(SampleLists& lists, OperatorPrompt& prompt) {
  if (!AnyChecked(lists)) {
    Tell(prompt, kNothingToDeleteText);
    return 0;
  }
  const std::filesystem::path folder = SampleFolderPath(lists.programFolder, kDataBaseFolder);
  if (prompt.Ask(kConfirmDeleteText, PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes) {
    WriteDataBaseIndexWithout(lists, {});
    return 0;
  }
  const std::vector<bool>& checked = lists.checked;
  auto doomed = [&checked](size_t r) { return r < checked.size() && checked[r]; };
  // The index first, then the files: the index never names a removed file, and an index that
  // could not be written leaves every sample, file and row as it was.
  if (int error = WriteDataBaseIndexWithout(lists, checked); error != 0) {
    Tell(prompt, std::string(kDeleteIndexFailedText) + "\n" + WriteFailureReason(error));
    return 0;
  }
  int removed = 0;
  std::vector<std::string>& files = lists.dataBaseFiles;
  size_t kept = 0;
  for (size_t r = 0; r < files.size(); ++r) {
    if (!doomed(r)) {
      if (kept != r) files[kept] = std::move(files[r]);
      ++kept;
      continue;
    }
    const std::string& file = files[r];
    ForgetSample(lists, file);
    std::error_code ec;
    // A file that stays is not reported (it keeps blocking its number).
    if (std::filesystem::remove(folder / file, ec)) NoteFileRemoved(folder, lists.dataBaseNumbers, file);
    ++removed;
  }
  files.resize(kept);
  lists.checked.assign(files.size(), false);
  for (SampleLibraryObserver* observer : lists.observers) observer->SamplesDeleted();
  return removed;
}

}  // namespace orvane
