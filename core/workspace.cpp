#include "core/workspace.h"

#include "device/connection_sequence.h"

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
      library_(programFolder_),
      link_(std::make_unique<DeviceLink>(device_, stop_, host, static_cast<DeviceWindowRequests&>(*this),
                                         prompt)) {
  link_->SetUploadProgress(
      [this](size_t received, size_t expected) { host_.UploadProgressed(received, expected); });
}

Workspace::~Workspace() { link_->Stop(); }

void Workspace::LoadLibrary() {
  std::error_code ignored;
  std::filesystem::create_directories(programFolder_, ignored);
  library_.Load();
}

void Workspace::LoadSpectralSetup() {
  spectral_ = orvane::LoadSpectralSetup(programFolder_);
  UseSpectralSetup(device_, spectral_);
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
    if (lost.code == 0) lost.code = -1;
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
  StoreReport report;
  const bool copyOrMove = folder == SampleFolder::BackUp;
  for (size_t i = 0; i < records.size(); ++i) {
    const StoredSample stored = StoreSample(records[i], folder, spectral_, library_);
    if (stored.stored()) {
      report.stored.push_back(stored.FolderFile());
      host_.SampleStored(folder, stored.file, *stored.record);
    } else {
      report.unstored.push_back({stored.FolderFile(), stored.error});
    }
    if (copyOrMove) {
      host_.StoreProgressed(batch.before + i + 1, batch.total ? batch.total : records.size());
    }
  }
  if (!report.unstored.empty() && !copyOrMove) {
    std::string message = kSampleNotSavedText;
    for (const UnstoredSample& sample : report.unstored) {
      message += "\n" + sample.file.substr(std::string_view(FolderName(folder)).size() + 1);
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
