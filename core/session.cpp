#include "core/session.h"

#include <algorithm>
#include <unordered_set>

#include "device/connection_sequence.h"
#include "foundation/text_io.h"
#include "store/cgats_export.h"

namespace orvane {

namespace {

// The longest interval the automatic measurement takes, in seconds (the timer counts in int
// milliseconds).
constexpr long kLongestAutoInterval = 2000000;
// Progress is passed on when its thousandth moves: a long copy has thousands of pieces.
constexpr size_t kProgressSteps = 1000;

// True when the thousandth of done/total moved from last (updated), or the run ended.
bool ProgressMoved(size_t done, size_t total, int& last) {
  const int step = total ? static_cast<int>(std::min(done, total) * kProgressSteps / total) : kProgressSteps;
  if (step == last && done < total) return false;
  last = step;
  return true;
}

}  // namespace

Session::Session(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                 OwnerQueue& queue, OperatorPrompt& prompt, SessionView& view)
    : queue_(queue),
      prompt_(prompt),
      view_(view),
      self_(std::make_shared<Session*>(this)),
      workerPrompt_(queue, prompt, stopForPrompt_),
      workspace_(programFolder, *this, workerPrompt_),
      display_(programFolder, dataFolder),
      quality_(programFolder, prompt) {}

Session::~Session() {
  self_.reset();
  if (finisher_.joinable()) finisher_.join();
  stopForPrompt_.store(true, std::memory_order_release);
  workspace_.RequestStop();
  workspace_.Disconnect();
}

void Session::LoadLibraryAndDisplay() {
  workspace_.LoadLibrary();
  workspace_.OfferUnlistedSamples(prompt_);
  display_.Restore();
}

void Session::Connect(const LinkTarget& target) {
  target_ = target;
  connected_ = false;
  workspace_.Connect(target_);
}

void Session::RequestEnd() {
  ending_ = true;
  stopForPrompt_.store(true, std::memory_order_release);
  workspace_.RequestStop();
  if (!workspace_.running()) {
    view_.Ended();
    return;
  }
  // The worker ends within 100 ms; the owner is told from a post of its own, checked again on
  // every poll tick meanwhile.
  view_.ArmTimer(SessionTimer::Poll, std::chrono::milliseconds(10));
}

bool Session::Allows(RequestKind kind) const {
  if (!connected_ || busy()) return false;
  if (kind == RequestKind::CopyAll || kind == RequestKind::MoveAll) return target_.connectionType == 0;
  return true;
}

std::optional<int> Session::deviceCount() const { return count_; }

// --- the device ---------------------------------------------------------------------------

bool Session::BeginMeasurement(const DeviceRequest& request) {
  if (request.kind != RequestKind::Measure || quality_.readingsPerSample() <= 1) return true;
  if (averaging_ || !connected_) return false;
  averaging_ = Averaging{};
  averaging_->wanted = static_cast<size_t>(quality_.readingsPerSample());
  return true;
}

void Session::Place(const DeviceRequest& request) {
  if (BeginMeasurement(request)) PlaceRequest(request);
}

void Session::PlaceRequest(const DeviceRequest& request) {
  if (ending_) return;
  PlaceInBackground(request);
  inFlight_ = true;
  view_.LinkChanged();
}

void Session::PlaceInBackground(const DeviceRequest& request) {
  if (ending_) return;
  view_.StopTimer(SessionTimer::Poll);
  if (connected_ && (awaitingIdle_ || sequenceRunning_)) {
    pending_.push_back(request);
  } else {
    PlaceNow(request);
  }
}

void Session::PlaceNow(const DeviceRequest& request) {
  view_.RequestPlaced(request);
  const bool reading = averaging_ && request.kind == RequestKind::Measure;
  workspace_.HoldNextReading(reading);
  if (workspace_.Submit(request)) {
    awaitingIdle_ = true;
    if (reading) averaging_->awaitingReading = true;
  } else {
    workspace_.HoldNextReading(false);
  }
}

void Session::Tick(SessionTimer timer) {
  if (ending_) {
    if (workspace_.running()) return;
    view_.StopTimer(SessionTimer::Poll);
    view_.StopTimer(SessionTimer::AutoMeasure);
    workspace_.Disconnect();
    view_.Ended();
    return;
  }
  switch (timer) {
    case SessionTimer::Poll:
      if (connected_ && !awaitingIdle_ && !busy()) PlaceNow({RequestKind::Poll});
      break;
    case SessionTimer::AutoMeasure:
      // While the link is down the ticks do nothing; measuring resumes when it is up again.
      if (connected_ && pending_.empty() && BeginMeasurement({RequestKind::Measure})) {
        PlaceInBackground({RequestKind::Measure});
      }
      break;
  }
}

bool Session::SwitchAutoMeasure(bool on, const std::string& intervalText) {
  if (!on) {
    view_.StopTimer(SessionTimer::AutoMeasure);
    return true;
  }
  const long seconds = ParseLongPrefix(intervalText);
  if (seconds <= 0) {
    prompt_.Ask(kIntervalTooSmallText, PromptButtons::Ok);
    return false;
  }
  PlaceInBackground({RequestKind::Measure});
  view_.ArmTimer(SessionTimer::AutoMeasure,
                 std::chrono::seconds(std::min(seconds, kLongestAutoInterval)));
  return true;
}

// --- the worker's news, posted to the owner's thread ---------------------------------------

void Session::Post(DeviceMessage message) {
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak, message] {
    if (auto alive = weak.lock()) (*alive)->OnMessage(message);
  });
}

void Session::SlotIdle() {
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak] {
    if (auto alive = weak.lock()) (*alive)->OnSlotIdle();
  });
}

void Session::RepaintRequested() {
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak] {
    if (auto alive = weak.lock()) (*alive)->view_.RepaintRequested();
  });
}

void Session::UploadProgressed(size_t received, size_t expected) {
  if (!ProgressMoved(received, expected, lastUploadStep_)) return;
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak, received, expected] {
    if (auto alive = weak.lock()) (*alive)->view_.ProgressChanged(ProgressKind::Receiving, received, expected);
  });
}

void Session::StoreProgressed(size_t done, size_t total) {
  if (!ProgressMoved(done, total, lastStoreStep_)) return;
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak, done, total] {
    if (auto alive = weak.lock()) {
      (*alive)->view_.ProgressChanged(ProgressKind::Storing, done, total);
      if (done >= total) (*alive)->view_.ProgressEnded();
    }
  });
}

void Session::SampleStored(SampleFolder folder, const std::string& fileName, int, const SampleRecord& sample) {
  std::weak_ptr<Session*> weak = self_;
  // The record is copied for the owner's thread only when a standard judges it.
  if (folder == SampleFolder::DataBase && quality_.judgesStores()) {
    queue_.Post([weak, fileName, judged = sample] {
      if (auto alive = weak.lock()) (*alive)->OnSampleToJudge(fileName, judged);
    });
  }
  const std::string dataBaseFile = folder == SampleFolder::DataBase ? fileName : std::string();
  queue_.Post([weak, dataBaseFile] {
    if (auto alive = weak.lock()) (*alive)->OnSampleStored(dataBaseFile);
  });
}

void Session::OnSampleToJudge(const std::string& fileName, const SampleRecord& sample) { quality_.Stored(fileName, sample); }

void Session::ReadingHeld() {
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak] {
    if (auto alive = weak.lock()) (*alive)->OnReadingHeld();
  });
}

void Session::OnMessage(DeviceMessage message) {
  if (ending_) return;
  switch (message) {
    case DeviceMessage::Connected:
      // The worker's "ssid" is still in the slot; the sequence follows when it is idle.
      connected_ = true;
      awaitingIdle_ = true;
      inFlight_ = false;
      pending_.clear();
      sequence_.assign(std::begin(kConnectionSequence), std::end(kConnectionSequence));
      sequenceRunning_ = true;
      calibration_.reset();
      lastUploadStep_ = lastStoreStep_ = -1;
      view_.LinkChanged();
      break;
    case DeviceMessage::LinkLost:
      connected_ = false;
      averaging_.reset();  // its readings are dropped: nothing is stored
      awaitingIdle_ = inFlight_ = false;
      pending_.clear();
      sequence_.clear();
      sequenceRunning_ = false;
      count_.reset();
      view_.CountChanged();
      view_.ProgressEnded();
      view_.LinkChanged();
      // The poll timer keeps running; the new worker takes the slot over once it has connected.
      workspace_.Connect(target_);
      view_.LinkSettled(false);
      break;
    case DeviceMessage::CommandDone:
      break;
  }
}

void Session::OnSlotIdle() {
  if (ending_) return;
  awaitingIdle_ = false;
  if (sequenceRunning_) {
    if (workspace_.placedRequest().kind == RequestKind::ReadCalibration) {
      calibration_ = workspace_.lastResult().calibration;
    }
    if (!sequence_.empty()) {
      const RequestKind next = sequence_.front();
      sequence_.pop_front();
      PlaceNow({next});
      return;  // a worker that has ended posts LinkLost instead of its idle
    }
    FinishSequenceAside();
    return;
  }
  AfterRequest();
}

// The wavelength files are written (and synced) and read back beside the owner's thread, which
// stays free meanwhile; the slot stays idle and nothing is placed until the set-up is in place.
void Session::FinishSequenceAside() {
  finisher_ = std::thread([this, weak = std::weak_ptr<Session*>(self_), calibration = calibration_] {
    const bool finished = workspace_.FinishConnectionSequence(calibration) == 0;
    queue_.Post([weak, finished] {
      if (auto alive = weak.lock()) (*alive)->OnSequenceFinished(finished);
    });
  });
}

void Session::OnSequenceFinished(bool finished) {
  if (finisher_.joinable()) finisher_.join();  // it has posted this and is ending
  sequenceRunning_ = false;
  if (ending_) return;
  if (finished) ++sequencesRun_;
  AfterRequest();
}

void Session::AfterRequest() {
  // A measurement of an averaged one that ended without a reading ends it: nothing is stored.
  if (averaging_ && averaging_->awaitingReading) averaging_.reset();
  count_ = workspace_.device().deviceCount;
  view_.CountChanged();
  if (!pending_.empty()) {
    const DeviceRequest next = pending_.front();
    pending_.pop_front();
    PlaceNow(next);
    return;
  }
  const bool settled = inFlight_ || sequencesRun_ > settledSequences_;
  inFlight_ = false;
  if (settled) view_.LinkChanged();
  if (sequencesRun_ > settledSequences_) {
    settledSequences_ = sequencesRun_;
    view_.LinkSettled(true);
  }
  view_.ArmTimer(SessionTimer::Poll, kPollInterval);
}

void Session::OnSampleStored(const std::string& dataBaseFile) {
  // The row is looked up now: a delete since the store may have moved it.
  const int row = dataBaseFile.empty() ? -1 : workspace_.RowOf(dataBaseFile);
  // The view selects the new row first (which shows it as selected rows are shown); a stored
  // sample is then always shown with its own white and dark. One deleted meanwhile is not.
  view_.SampleStored(row);
  if (row >= 0) ShowWith(row, false);
}

// --- the sample library ---------------------------------------------------------------------

void Session::Rename(int row, const std::string& editedText) {
  const std::string before = workspace_.FileNameOf(static_cast<size_t>(row));
  if (workspace_.RenameSample(row, editedText, prompt_) != RenameOutcome::Renamed) return;
  const size_t renamed = static_cast<size_t>(row);
  quality_.Renamed(before, workspace_.FileNameOf(renamed), workspace_.LabelOf(renamed).name);
  view_.RowRenamed(row);
}

void Session::DeleteChecked() {
  const bool evaluated = quality_.HasDatabase();
  std::vector<std::string> checked = evaluated ? workspace_.CheckedFileNames() : std::vector<std::string>{};
  if (workspace_.DeleteCheckedSamples(prompt_) == 0) return;
  if (evaluated) {
    // The evaluations of the files that left the list are kept, marked.
    const std::unordered_set<std::string> listed = workspace_.FileNames();
    std::erase_if(checked, [&](const std::string& f) { return listed.count(f) != 0; });
    quality_.Deleted(checked);
  }
  view_.RowsDeleted();
  ClearShown();
}

ExportContext Session::exportContext() const {
  ExportContext context;
  context.programFolder = workspace_.programFolder();
  context.setup = *spectral();
  context.customReference = display_.activeReference();
  return context;
}

ExportOutcome Session::ExportChecked(ExportUi& ui) {
  if (!workspace_.AnyChecked()) return ExportOutcome::NothingToExport;
  workspace_.ExportSamples(exportContext(), ui, prompt_);
  return ExportOutcome::Written;
}

ExportOutcome Session::ExportCgats(FileDialogs& dialogs, std::filesystem::path& written) {
  const std::vector<std::shared_ptr<const SampleRecord>> records = workspace_.CheckedSamples();
  std::vector<const SampleRecord*> checked;
  for (const auto& record : records) checked.push_back(record.get());
  if (checked.empty()) return ExportOutcome::NothingToExport;
  const std::optional<std::filesystem::path> path = dialogs.ChooseSaveFile(CgatsFileDialogOptions());
  if (!path) return ExportOutcome::Cancelled;
  written = *path;
  return WriteCgats(checked, exportContext(), *path) == 0 ? ExportOutcome::Written : ExportOutcome::Failed;
}

bool Session::EvaluateChosen(const std::string& standardName, std::vector<EvaluationRecord>& recorded) {
  std::vector<std::string> files = workspace_.CheckedFileNames();
  std::vector<std::shared_ptr<const SampleRecord>> records = workspace_.CheckedSamples();
  if (records.empty() && display_.sampleShown() && shownRow_ >= 0) {
    files = {workspace_.FileNameOf(static_cast<size_t>(shownRow_))};
    records = {workspace_.SampleOf(static_cast<size_t>(shownRow_))};
    if (!records.front()) records.clear();
  }
  if (records.empty() || files.size() != records.size()) return false;
  std::vector<const SampleRecord*> samples;
  for (const auto& record : records) samples.push_back(record.get());
  return quality_.EvaluateChosen(standardName, files, samples, recorded).ok();
}

std::vector<std::shared_ptr<const SampleRecord>> Session::ReportSamples() {
  std::vector<std::shared_ptr<const SampleRecord>> samples = workspace_.CheckedSamples();
  if (samples.empty() && display_.sampleShown()) {
    samples.push_back(std::make_shared<const SampleRecord>(display_.shownSample()));
  }
  return samples;
}

// --- the shown sample -----------------------------------------------------------------------

void Session::ShowWith(int row, bool withCustomReference) {
  if (row < 0) return;
  const std::shared_ptr<const SampleRecord> record = workspace_.SampleOf(static_cast<size_t>(row));
  if (!record) return;
  shownRow_ = row;
  display_.Show(*record, withCustomReference, spectral()->bandTables);
  view_.ShownChanged();
}

void Session::ClearShown() {
  shownRow_ = -1;
  display_.Clear();
  view_.ShownChanged();
}

void Session::ChooseReference(bool white, const std::filesystem::path& chosen) {
  display_.ChooseReference(white, chosen);
  view_.ShownChanged();
}

void Session::ResetReferences() {
  display_.ResetReferences();
  view_.ShownChanged();
}

void Session::SwitchCustomReference(bool on) {
  switch (display_.SwitchCustomReference(on)) {
    case ReferenceSwitch::WhiteMissing: prompt_.Ask(kWhiteMissingText, PromptButtons::Ok); return;
    case ReferenceSwitch::DarkMissing: prompt_.Ask(kDarkMissingText, PromptButtons::Ok); return;
    case ReferenceSwitch::Done: break;
  }
  view_.ShownChanged();
}

bool Session::ChooseComparison(FileDialogs& dialogs) {
  if (!display_.ChooseComparison(dialogs)) return false;
  view_.ShownChanged();
  return true;
}

void Session::ShowComparison(bool on) {
  display_.ShowComparison(on);
  view_.ShownChanged();
}

void Session::EditTolerance(const std::string& text) {
  display_.EditTolerance(text);
  view_.ShownChanged();
}

}  // namespace orvane
