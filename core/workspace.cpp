#include "core/workspace.h"

#include "device/connection_sequence.h"
#include "store/sample_file.h"

namespace orvane {

void WorkspaceHost::UploadProgressed(size_t, size_t) {}
void WorkspaceHost::RepaintRequested() {}
void WorkspaceHost::SlotIdle() {}
void WorkspaceHost::StoreProgressed(size_t, size_t) {}
void WorkspaceHost::SampleStored(SampleFolder, const std::string&, int, const SampleRecord&) {}

Workspace::Workspace(std::filesystem::path programFolder, WorkspaceHost& host,
                     OperatorPrompt& prompt)
    : programFolder_(std::move(programFolder)),
      host_(host),
      prompt_(prompt),
      link_(std::make_unique<DeviceLink>(device_, spectral_, stop_, host,
                                         static_cast<DeviceWindowRequests&>(*this), prompt)) {
  library_.programFolder = programFolder_;
  link_->SetUploadProgress(
      [this](size_t received, size_t expected) { host_.UploadProgressed(received, expected); });
}

Workspace::~Workspace() { link_->Stop(); }

void Workspace::LoadLibrary() {
  std::error_code ignored;
  std::filesystem::create_directories(programFolder_, ignored);
  std::lock_guard lock(libraryMutex_);
  LoadDataBaseNames(programFolder_, library_);
  LoadBackUpNames(programFolder_, library_);
}

void Workspace::LoadSpectralSetup() {
  spectral_.Replace(orvane::LoadSpectralSetup(programFolder_));
}

void Workspace::Connect(const LinkTarget& target) {
  LinkTarget own = target;
  own.programFolder = programFolder_;
  link_->Start(own);
}

void Workspace::Disconnect() { link_->Stop(); }

bool Workspace::Submit(const DeviceRequest& request) { return link_->Submit(request); }

DeviceResult Workspace::Run(const DeviceRequest& request) {
  // The worker's last result says why the link ended; one without a failure of its own ended
  // for the given reason.
  auto ended = [this](FailureReason reason) {
    DeviceResult lost = link_->lastResult();
    lost.status = LinkStatus::Ended;
    if (lost.ok()) lost.failure = reason;
    return lost;
  };
  if (!link_->WaitIdle() || !link_->Submit(request)) return ended(FailureReason::ConnectionClosed);
  if (!link_->WaitIdle()) return ended(FailureReason::Stopped);
  return link_->lastResult();
}

int Workspace::RunConnectionSequence(const std::function<bool()>& waitIdle) {
  return orvane::RunConnectionSequence(*link_, device_, programFolder_, spectral_, waitIdle);
}

int Workspace::FinishConnectionSequence(const std::optional<WavelengthCalibration>& calibration) {
  return orvane::FinishConnectionSequence(device_, programFolder_, spectral_, calibration);
}

size_t Workspace::sampleCount() const {
  std::lock_guard lock(libraryMutex_);
  return library_.dataBaseFiles.size();
}

size_t Workspace::backUpCount() const {
  std::lock_guard lock(libraryMutex_);
  return library_.backUpFiles.size();
}

std::string Workspace::sampleFileName(size_t row) const {
  std::lock_guard lock(libraryMutex_);
  return row < library_.dataBaseFiles.size() ? library_.dataBaseFiles[row] : std::string();
}

SampleLabel Workspace::LabelOf(size_t row) {
  std::lock_guard lock(libraryMutex_);
  if (row >= library_.dataBaseFiles.size()) return {};
  return LabelAt(library_, row);
}

std::shared_ptr<const SampleRecord> Workspace::SampleOf(size_t row) {
  std::lock_guard lock(libraryMutex_);
  if (row >= library_.dataBaseFiles.size()) return nullptr;
  return SampleAt(library_, row);
}

bool Workspace::IsChecked(size_t row) const {
  std::lock_guard lock(libraryMutex_);
  return row < library_.checked.size() && library_.checked[row];
}

void Workspace::SetChecked(size_t row, bool checked) {
  std::lock_guard lock(libraryMutex_);
  if (row < library_.checked.size()) library_.checked[row] = checked;
}

void Workspace::ToggleAllChecked() {
  std::lock_guard lock(libraryMutex_);
  orvane::ToggleAllChecked(library_);
}

bool Workspace::AnyChecked() const {
  std::lock_guard lock(libraryMutex_);
  return orvane::AnyChecked(library_);
}

std::vector<std::shared_ptr<const SampleRecord>> Workspace::CheckedSamples() {
  std::lock_guard lock(libraryMutex_);
  return orvane::CheckedSamples(library_);
}

RenameOutcome Workspace::RenameSample(int row, const std::string& editedText, OperatorPrompt& prompt) {
  std::lock_guard lock(libraryMutex_);
  return orvane::RenameSample(row, editedText, library_, prompt);
}

int Workspace::DeleteCheckedSamples(OperatorPrompt& prompt) {
  std::lock_guard lock(libraryMutex_);
  return orvane::DeleteCheckedSamples(library_, prompt);
}

void Workspace::ExportSamples(const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt) {
  std::lock_guard lock(libraryMutex_);
  orvane::ExportSamples(library_, context, ui, prompt);
}

void Workspace::WithLibrary(const std::function<void(const SampleLists&)>& task) const {
  std::lock_guard lock(libraryMutex_);
  task(library_);
}

StoreReport Workspace::StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                            SampleFolder folder, StoreBatch batch) {
  const std::shared_ptr<const SpectralSetup> setup = spectral_.get();
  StoreContext store{programFolder_, *setup, library_, lastStored_};
  StoreReport report;
  const std::string folderName = FolderName(folder);
  const bool copyOrMove = folder == SampleFolder::BackUp;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string fileName;
    int row = -1;
    bool stored = false;
    {
      // One record at a time, so that the owner's reads wait for one store at most.
      std::lock_guard lock(libraryMutex_);
      stored = StoreSample(records[i], folderName, store);
      const std::vector<std::string>& files = copyOrMove ? library_.backUpFiles : library_.dataBaseFiles;
      fileName = stored ? files.back() : SampleFileName(lastStored_);
      if (stored && !copyOrMove) row = static_cast<int>(files.size()) - 1;
    }
    if (stored) {
      report.stored.push_back(folderName + "/" + fileName);
      host_.SampleStored(folder, fileName, row, lastStored_);
    } else {
      report.unstored.push_back({folderName + "/" + fileName, store.lastWriteError});
    }
    if (copyOrMove) {
      host_.StoreProgressed(batch.before + i + 1, batch.total ? batch.total : records.size());
    }
  }
  if (!report.unstored.empty() && !copyOrMove) {
    std::string message = kSampleNotSavedText;
    for (const UnstoredSample& sample : report.unstored) {
      message += "\n" + sample.file.substr(folderName.size() + 1);
    }
    prompt_.Ask(message, PromptButtons::Ok);
  }
  return report;
}

void Workspace::Invalidate() { host_.RepaintRequested(); }

void Workspace::ArmPollTimer() { host_.SlotIdle(); }

}  // namespace orvane
