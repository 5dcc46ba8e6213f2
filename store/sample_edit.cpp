#include "store/sample_edit.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/write_failure.h"

namespace orvane {
namespace {

void TellOperator(OperatorPrompt& prompt, std::string_view text) { prompt.Ask(text, PromptButtons::Ok); }

// True when newFile would replace a file that is not the renamed sample's own.
bool NameTaken(const std::filesystem::path& folder, const std::vector<std::string>& files, size_t row,
               const std::string& newFile) {
  if (newFile == files[row]) return false;
  for (size_t j = 0; j < files.size(); ++j)
    if (j != row && files[j] == newFile) return true;
  // An error here (a name too long, no access) fails the write that follows just the same.
  std::error_code ec;
  return std::filesystem::exists(folder / newFile, ec);
}

}  // namespace

RenameOutcome SampleLibrary::Rename(int row, const std::string& editedText, OperatorPrompt& prompt) {
  if (editedText.empty()) return RenameOutcome::Unchanged;
  SampleNameCheck check = CheckSampleName(editedText);
  if (check.problem != NameProblem::None) {
    TellOperator(prompt, NameRefusalText(check));
    return RenameOutcome::Refused;
  }
  if (row < 0 || static_cast<size_t>(row) >= rowCount()) return RenameOutcome::Unchanged;
  const size_t i = static_cast<size_t>(row);
  const std::filesystem::path folder = FolderPath(SampleFolder::DataBase);
  std::vector<std::string>& files = dataBase_.files;
  auto renamed = std::make_shared<SampleRecord>(*SampleAt(i));
  renamed->name = std::move(check.name);
  const std::string oldFile = files[i];
  const std::string newFile = SampleFileName(*renamed);
  if (NameTaken(folder, files, i, newFile)) {
    TellOperator(prompt, kNameTakenText);
    return RenameOutcome::Refused;
  }

  // New file first, then the index, then the old file: a failure never loses the sample.
  if (int error = WriteSampleFile(*renamed, folder); error != 0) {
    TellOperator(prompt, std::string(kRenameWriteFailedText) + "\n" + newFile + "\n" + WriteFailureReason(error));
    return RenameOutcome::Failed;
  }
  files[i] = newFile;
  if (int error = WriteIndexAfterRename(IndexOf(SampleFolder::DataBase), i); error != 0) {
    files[i] = oldFile;
    std::error_code ec;
    if (newFile != oldFile) std::filesystem::remove(folder / newFile, ec);
    dataBase_.numbers.folderTimeNs = -1;  // the folder changed twice: count it again
    TellOperator(prompt, std::string(kRenameWriteFailedText) + "\n" + kDataListFileName + "\n" + WriteFailureReason(error));
    return RenameOutcome::Failed;
  }
  Forget(oldFile);
  Remember(newFile, std::move(renamed));
  NoteFileAdded(folder, dataBase_.numbers, newFile);
  std::error_code ec;
  if (newFile == oldFile || std::filesystem::remove(folder / oldFile, ec))
    NoteFileRemoved(folder, dataBase_.numbers, oldFile);
  else
    TellOperator(prompt, std::string(kOldFileNotRemovedText) + oldFile);
  TellObservers([row](SampleLibraryObserver& o) { o.SampleRenamed(row); });
  return RenameOutcome::Renamed;
}

int SampleLibrary::DeleteChecked(OperatorPrompt& prompt) {
  if (!AnyChecked()) {
    TellOperator(prompt, kNothingToDeleteText);
    return 0;
  }
  const std::filesystem::path folder = FolderPath(SampleFolder::DataBase);
  if (prompt.Ask(kConfirmDeleteText, PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes) {
    WriteIndexWithout(IndexOf(SampleFolder::DataBase), {});
    return 0;
  }
  // The index first, then the files: the index never names a removed file, and an index that
  // could not be written leaves every sample, file and row as it was.
  if (int error = WriteIndexWithout(IndexOf(SampleFolder::DataBase), checked_); error != 0) {
    TellOperator(prompt, std::string(kDeleteIndexFailedText) + "\n" + WriteFailureReason(error));
    return 0;
  }
  int removed = 0;
  std::vector<std::string>& files = dataBase_.files;
  size_t kept = 0;
  for (size_t r = 0; r < files.size(); ++r) {
    if (!checked_[r]) {
      if (kept != r) files[kept] = std::move(files[r]);
      ++kept;
      continue;
    }
    const std::string& file = files[r];
    Forget(file);
    std::error_code ec;
    // A file that stays is not reported (it keeps blocking its number).
    if (std::filesystem::remove(folder / file, ec)) NoteFileRemoved(folder, dataBase_.numbers, file);
    ++removed;
  }
  files.resize(kept);
  checked_.assign(files.size(), false);
  TellObservers([](SampleLibraryObserver& o) { o.SamplesDeleted(); });
  return removed;
}

}  // namespace orvane
