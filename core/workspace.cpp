#include "core/workspace.h"

#include "device/connection_sequence.h"
#include "store/sample_file.h"

namespace orvane {

void WorkspaceHost::RunOnOwner(const std::function<void()>& task, bool) { task(); }
void WorkspaceHost::UploadProgressed(size_t, size_t) {}
void WorkspaceHost::RepaintRequested() {}
void WorkspaceHost::PollRearmed() {}
void WorkspaceHost::StoreProgressed(size_t, size_t) {}
void WorkspaceHost::SampleStored(SampleFolder, const std::string&, const SampleRecord&) {}

Workspace::Workspace(std::filesystem::path programFolder, WorkspaceHost& host,
                     OperatorPrompt& prompt)
    : programFolder_(std::move(programFolder)),
      host_(host),
      prompt_(prompt),
      link_(std::make_unique<DeviceLink>(device_, spectral_, stop_, host,
                                         static_cast<DeviceWindowRequests&>(*this), prompt)) {
  link_->SetUploadProgress(
      [this](size_t received, size_t expected) { host_.UploadProgressed(received, expected); });
}

Workspace::~Workspace() { link_->Stop(); }

void Workspace::LoadLibrary() {
  std::error_code ignored;
  std::filesystem::create_directories(programFolder_, ignored);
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

StoreReport Workspace::StoreRecords(const std::vector<SampleRecord>& records,
                                    SampleFolder folder, StoreBatch batch) {
  const std::shared_ptr<const SpectralSetup> setup = spectral_.get();
  StoreContext store{programFolder_, *setup, library_, currentSample_};
  StoreReport report;
  const std::string folderName = FolderName(folder);
  const bool copyOrMove = folder == SampleFolder::BackUp;
  const std::vector<std::string>& files =
      copyOrMove ? library_.backUpFiles : library_.dataBaseFiles;
  for (size_t i = 0; i < records.size(); ++i) {
    if (StoreSample(records[i], folderName, store)) {
      report.stored.push_back(folderName + "/" + files.back());
      host_.SampleStored(folder, files.back(), currentSample_);
    } else {
      report.unstored.push_back(
          {folderName + "/" + SampleFileName(currentSample_), store.lastWriteError});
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

StoreReport Workspace::StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                            SampleFolder folder, StoreBatch batch) {
  StoreReport report;
  host_.RunOnOwner([&] { report = StoreRecords(records, folder, batch); }, true);
  return report;
}

void Workspace::Invalidate() { host_.RepaintRequested(); }

void Workspace::ArmPollTimer() {
  host_.RunOnOwner([this] { host_.PollRearmed(); }, false);
}

}  // namespace orvane
