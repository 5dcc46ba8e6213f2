/*
 * Ties the device link, the spectral setup and the sample library together for one program folder,
 * and guards what the owner's thread and the link's worker share. Requests go out through the
 * link; received records come back through StoreReceivedRecords, which either holds them as
 * readings for averaging or stores them one by one and notifies the host. Library access is
 * serialized by libraryMutex_ and the held readings by heldMutex_. Results leave as copies or
 * shared pointers, so callers can use them after the lock is released.
 */
#include "core/workspace.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "device/connection_sequence.h"
#include "store/unlisted_samples.h"

namespace orvane {
namespace {

// Keeps the messages the library tells while it is locked and shows them, in their order, once
// it is not: the worker's stores must not wait while the operator reads. A question is passed
// on at once (its answer is needed): the owner asks its own before locking.
class MessagesAfterwards : public OperatorPrompt {
 public:
  explicit MessagesAfterwards(OperatorPrompt& operatorPrompt) : operator_(operatorPrompt) {}
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override {
    if (buttons != PromptButtons::Ok) return operator_.Ask(text, buttons);
    // Copied, because the viewed text may be gone by the time Tell runs. The caller gets Ok at
    // once, which is the one answer such a message allows.
    held_.emplace_back(text);
    return PromptAnswer::Ok;
  }
  // Has to be called after the library lock is released; messages still held when this object is
  // destroyed are lost.
  void Tell() {
    for (const std::string& text : held_) operator_.Ask(text, PromptButtons::Ok);
    held_.clear();
  }

 private:
  OperatorPrompt& operator_;
  std::vector<std::string> held_;
};

}  // namespace

// Empty defaults, so that a host overrides just the notifications it needs.
void WorkspaceHost::UploadProgressed(size_t, size_t) {}
void WorkspaceHost::RepaintRequested() {}
void WorkspaceHost::SlotIdle() {}
void WorkspaceHost::StoreProgressed(size_t, size_t) {}
void WorkspaceHost::SampleStored(SampleFolder, const std::string&, int, const SampleRecord&) {}
void WorkspaceHost::ReadingHeld() {}
void WorkspaceHost::ConnectFailed(int) {}

// library_ is built from the member programFolder_ because the parameter has already been moved
// from. The link receives references to members, and its two callbacks capture this, so the object
// has to stay at one address while the link exists.
Workspace::Workspace(std::filesystem::path programFolder, WorkspaceHost& host,
                     OperatorPrompt& prompt)
    : programFolder_(std::move(programFolder)),
      host_(host),
      prompt_(prompt),
      library_(programFolder_),
      link_(std::make_unique<DeviceLink>(device_, spectral_, stop_, host,
                                         static_cast<DeviceWindowRequests&>(*this), prompt)) {
  link_->SetUploadProgress(
      [this](size_t received, size_t expected) { host_.UploadProgressed(received, expected); });
  link_->SetConnectFailure([this](int error) { host_.ConnectFailed(error); });
}

// The link is stopped while the members it refers to still exist; otherwise its worker could use
// them during their destruction.
Workspace::~Workspace() { link_->Stop(); }

void Workspace::LoadLibrary() {
  std::error_code ignored;
  // Succeeds when the folder already exists. An error is ignored and loading goes ahead.
  std::filesystem::create_directories(programFolder_, ignored);
  std::lock_guard lock(libraryMutex_);
  library_.Load();
}

void Workspace::LoadSpectralSetup() {
  spectral_.Replace(orvane::LoadSpectralSetup(programFolder_));
}

void Workspace::Connect(const LinkTarget& target) {
  LinkTarget own = target;
  // The workspace's own folder replaces whatever the caller's target names, so link and library
  // work on the same one.
  own.programFolder = programFolder_;
  link_->Start(own);
}

void Workspace::Disconnect() { link_->Stop(); }

bool Workspace::Submit(const DeviceRequest& request) { return link_->Submit(request); }

// Runs one request to its end and blocks the calling thread meanwhile. A link that ends before the
// request is accepted reports ConnectionClosed, and one that ends while it runs reports Stopped,
// unless the last result already carries a failure, which is then kept.
DeviceResult Workspace::Run(const DeviceRequest& request) {
  // The worker's last result says why the link ended; one without a failure of its own ended
  // for the given reason.
  auto ended = [this](FailureReason reason) {
    DeviceResult lost = link_->lastResult();
    lost.status = LinkStatus::Ended;
    if (lost.ok()) lost.failure = reason;
    return lost;
  };
  // Waits for earlier work first, so that the result read at the end belongs to this request.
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
  return library_.rowCount();
}

size_t Workspace::backUpCount() const {
  std::lock_guard lock(libraryMutex_);
  return library_.files(SampleFolder::BackUp).size();
}

int Workspace::RowOf(const std::string& fileName) const {
  std::lock_guard lock(libraryMutex_);
  const std::vector<std::string>& files = library_.files(SampleFolder::DataBase);
  // Searches from the end, so the highest row wins if a name occurs twice. The test comes before
  // the decrement, which keeps the unsigned counter from wrapping and lets an empty list fall
  // through to -1.
  for (size_t row = files.size(); row-- > 0;) {
    if (files[row] == fileName) return static_cast<int>(row);
  }
  return -1;
}

// The result has the length and order of fileNames, with null for a name not in the list; a name
// given twice gets its sample twice. One pass over the list fills the map, which avoids a search
// per name.
std::vector<std::shared_ptr<const SampleRecord>> Workspace::SamplesOfFiles(const std::vector<std::string>& fileNames) {
  // The keys are views into fileNames and then looked up by the list's names, so fileNames must
  // stay unchanged during the call.
  std::unordered_map<std::string_view, int> rows;
  for (const std::string& name : fileNames) rows.emplace(name, -1);
  std::lock_guard lock(libraryMutex_);
  const std::vector<std::string>& files = library_.files(SampleFolder::DataBase);
  for (size_t row = 0; row < files.size(); ++row) {
    if (auto found = rows.find(files[row]); found != rows.end()) found->second = static_cast<int>(row);
  }
  std::vector<std::shared_ptr<const SampleRecord>> samples;
  samples.reserve(fileNames.size());
  for (const std::string& name : fileNames) {
    const int row = rows.at(name);
    samples.push_back(row >= 0 ? library_.SampleAt(static_cast<size_t>(row)) : nullptr);
  }
  return samples;
}

SampleLabel Workspace::LabelOf(size_t row) {
  std::lock_guard lock(libraryMutex_);
  // Checked under the same lock as the read, since the list can change between a caller's
  // sampleCount() and this call.
  if (row >= library_.rowCount()) return {};
  return library_.LabelAt(row);
}

std::shared_ptr<const SampleRecord> Workspace::SampleOf(size_t row) {
  std::lock_guard lock(libraryMutex_);
  if (row >= library_.rowCount()) return nullptr;
  return library_.SampleAt(row);
}

bool Workspace::IsChecked(size_t row) const {
  std::lock_guard lock(libraryMutex_);
  return library_.IsChecked(row);
}

void Workspace::SetChecked(size_t row, bool checked) {
  std::lock_guard lock(libraryMutex_);
  library_.SetChecked(row, checked);
}

void Workspace::ToggleAllChecked() {
  std::lock_guard lock(libraryMutex_);
  library_.ToggleAllChecked();
}

bool Workspace::AnyChecked() const {
  std::lock_guard lock(libraryMutex_);
  return library_.AnyChecked();
}

std::vector<std::shared_ptr<const SampleRecord>> Workspace::CheckedSamples() {
  std::lock_guard lock(libraryMutex_);
  return library_.CheckedSamples();
}

std::string Workspace::FileNameOf(size_t row) const {
  std::lock_guard lock(libraryMutex_);
  const std::vector<std::string>& files = library_.files(SampleFolder::DataBase);
  // Returns a copy, as a reference into the list could be invalidated once the lock is gone.
  return row < files.size() ? files[row] : std::string();
}

std::vector<std::string> Workspace::CheckedFileNames() const {
  std::lock_guard lock(libraryMutex_);
  const std::vector<std::string>& files = library_.files(SampleFolder::DataBase);
  std::vector<std::string> checked;
  for (size_t row = 0; row < files.size(); ++row)
    if (library_.IsChecked(row)) checked.push_back(files[row]);
  return checked;
}

std::unordered_set<std::string> Workspace::FileNames() const {
  std::lock_guard lock(libraryMutex_);
  const std::vector<std::string>& files = library_.files(SampleFolder::DataBase);
  return {files.begin(), files.end()};
}

RenameOutcome Workspace::RenameSample(int row, const std::string& editedText, OperatorPrompt& prompt) {
  MessagesAfterwards messages(prompt);
  RenameOutcome outcome;
  {
    std::lock_guard lock(libraryMutex_);
    outcome = library_.Rename(row, editedText, messages);
  }
  // Outside the block above, so libraryMutex_ is free while the operator reads and the worker can
  // go on storing.
  messages.Tell();
  return outcome;
}

int Workspace::DeleteCheckedSamples(OperatorPrompt& prompt) {
  MessagesAfterwards messages(prompt);
  int removed;
  {
    std::lock_guard lock(libraryMutex_);
    removed = library_.DeleteChecked(messages);
  }
  messages.Tell();
  return removed;
}

size_t Workspace::OfferUnlistedSamples(OperatorPrompt& prompt) {
  // The mutex is passed on unlocked rather than held here, because questions to the operator may
  // take any length of time.
  return orvane::OfferUnlistedSamples(library_, prompt, &libraryMutex_);
}

size_t Workspace::OfferKeptRecords(OperatorPrompt& prompt) {
  return orvane::OfferKeptRecords(programFolder_, *spectral_.get(), library_, prompt, &libraryMutex_);
}

ExportWritten Workspace::ExportSamples(const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt) {
  // The records are taken under the lock; the dialogs and the writing run without it.
  return orvane::ExportSamples(CheckedSamples(), context, ui, prompt);
}

std::vector<SampleRecord> Workspace::TakeHeldReadings() {
  std::lock_guard lock(heldMutex_);
  // Leaves held_ empty, so a reading is handed out once.
  return std::exchange(held_, {});
}

StoredSample Workspace::StoreAveraged(SampleRecord mean) {
  // The mean carries the time it is stored, replacing any time it brought along.
  mean.dateTime = LocalDateTimeNow();
  std::lock_guard lock(libraryMutex_);
  return library_.Add(SampleFolder::DataBase, std::move(mean));
}

StoreReport Workspace::StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                            SampleFolder folder, StoreBatch batch) {
  // One setup serves the whole batch: the shared pointer keeps it alive even if LoadSpectralSetup
  // replaces the current one meanwhile.
  const std::shared_ptr<const SpectralSetup> setup = spectral_.get();
  // The order of the tests matters: the flag is cleared only for a non-empty DataBase batch, so a
  // BackUp transfer or an empty batch does not use up the request to hold a reading. Reading and
  // clearing in one atomic step means one request holds one batch.
  if (folder == SampleFolder::DataBase && !records.empty() && holdReading_.exchange(false, std::memory_order_acq_rel)) {
    {
      std::lock_guard lock(heldMutex_);
      for (const SampleRecord& record : records) held_.push_back(CompleteSample(record, folder, *setup));
    }
    // Called after heldMutex_ is released, because the host may respond with TakeHeldReadings,
    // which locks it again.
    host_.ReadingHeld();
    return {};
  }
  const bool copyOrMove = folder == SampleFolder::BackUp;
  StoreReport report;
  for (size_t i = 0; i < records.size(); ++i) {
    StoredSample stored;
    {
      // One record at a time, so that the owner's reads wait for one store at most.
      std::lock_guard lock(libraryMutex_);
      stored = StoreSample(records[i], folder, *setup, library_);
    }
    if (stored.stored()) {
      report.stored.push_back(stored.FolderFile());
      // Called without libraryMutex_, so the host can use the locking methods of this class from
      // its callback.
      host_.SampleStored(folder, stored.file, stored.row, *stored.record);
    } else {
      report.unstored.push_back({stored.FolderFile(), stored.error, i});
    }
    if (copyOrMove) {
      // Counts failed records too, so progress reaches the total. With 100 records before this
      // batch and 250 in total, index 4 reports 105 of 250; with a total of 0, the batch's own
      // size is used.
      host_.StoreProgressed(batch.before + i + 1, batch.total ? batch.total : records.size());
    }
  }
  // One message covers all failures of the batch. For BackUp nothing is shown here and the
  // failures are left to the caller in the report.
  if (!report.unstored.empty() && !copyOrMove) {
    prompt_.Ask(UnstoredSamplesText(kSampleNotSavedText, report.unstored), PromptButtons::Ok);
  }
  return report;
}

void Workspace::Invalidate() { host_.RepaintRequested(); }

// The link's request to re-arm polling reaches the host as SlotIdle; the workspace has no timer of
// its own here.
void Workspace::ArmPollTimer() { host_.SlotIdle(); }

}  // namespace orvane
