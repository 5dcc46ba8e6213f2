#include "core/session.h"

#include <algorithm>
#include <unordered_set>

#include "device/connection_sequence.h"
#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/cgats_export.h"
#include "store/sample_edit.h"
#include "store/sample_name.h"

namespace orvane {

namespace {

// The longest interval the automatic measurement takes, in seconds (the timer counts in int
// milliseconds).
constexpr long kLongestAutoInterval = 2000000;
// Progress is passed on when its thousandth moves: a long copy has thousands of pieces.
constexpr size_t kProgressSteps = 1000;

// The delete's confirmation, asked before the library is locked (so that a store of the worker
// does not wait for the operator's answer) and given to the delete as its answer; every other
// message goes to the operator.
class AnsweredConfirmation : public OperatorPrompt {
 public:
  AnsweredConfirmation(OperatorPrompt& operatorPrompt, PromptAnswer answer)
      : operator_(operatorPrompt), answer_(answer) {}
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override {
    return text == kConfirmDeleteText ? answer_ : operator_.Ask(text, buttons);
  }

 private:
  OperatorPrompt& operator_;
  PromptAnswer answer_;
};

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
  // The worker and the finisher end first: they read self_ to post, and their posts still queued
  // find it gone.
  stopForPrompt_.store(true, std::memory_order_release);
  workspace_.RequestStop();
  workspace_.Disconnect();
  if (finisher_.joinable()) finisher_.join();
  self_.reset();
}

void Session::LoadLibraryAndDisplay() {
  workspace_.LoadLibrary();
  workspace_.OfferUnlistedSamples(prompt_);
  workspace_.OfferKeptRecords(prompt_);
  display_.Restore();
}

void Session::Connect(const LinkTarget& target) {
  target_ = target;
  connected_ = false;
  lastConnectError_.store(0);
  view_.StatusChanged();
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
  // The worker ends within 100 ms; the poll timer, every 10 ms now, looks whether it has (Tick).
  view_.ArmTimer(SessionTimer::Poll, std::chrono::milliseconds(10));
}

// A copy or move the end stopped has stored what it received; what it could not store was kept
// in a file, which the operator learns before the window goes.
void Session::TellRecordsKeptAtEnd() {
  const DeviceResult last = workspace_.lastResult();
  const bool stoppedTransfer = (last.kind == RequestKind::CopyAll || last.kind == RequestKind::MoveAll) &&
                               last.failure == FailureReason::Stopped;
  if (stoppedTransfer && last.kept.count > 0) prompt_.Ask(KeptRecordsText(last.kept), PromptButtons::Ok);
}

bool Session::RequestQuit() {
  if (!ending_ && inFlight_ && awaitingIdle_) {
    const RequestKind running = workspace_.placedRequest().kind;
    const char* question = running == RequestKind::CopyAll   ? kQuitDuringCopyQuestion
                           : running == RequestKind::MoveAll ? kQuitDuringMoveQuestion
                                                             : nullptr;
    if (question && prompt_.Ask(question, PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes) return false;
  }
  RequestEnd();
  return true;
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
    TellRecordsKeptAtEnd();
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
    case SessionTimer::Notice:
      view_.StopTimer(SessionTimer::Notice);
      notice_.reset();
      view_.StatusChanged();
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

void Session::SampleStored(SampleFolder folder, const std::string& fileName, int, const SampleRecord&) {
  std::weak_ptr<Session*> weak = self_;
  // The record is copied for the owner's thread only when a standard judges it.
  if (folder == SampleFolder::DataBase && quality_.judgesStores()) {
    queue_.Post([weak, fileName] {
      if (auto alive = weak.lock()) (*alive)->OnSampleToJudge(fileName);
    });
  }
  const std::string dataBaseFile = folder == SampleFolder::DataBase ? fileName : std::string();
  queue_.Post([weak, dataBaseFile] {
    if (auto alive = weak.lock()) (*alive)->OnSampleStored(dataBaseFile);
  });
}

void Session::OnSampleToJudge(const std::string& fileName) {
  // Judged as its file has it, so that the evaluation can be recomputed from the file alone.
  SampleRecord sample;
  if (ReadDataBaseFile(fileName, sample)) quality_.Stored(fileName, sample);
}

bool Session::ReadDataBaseFile(const std::string& file, SampleRecord& record) const {
  return !file.empty() && ReadSampleFile(record, SampleFolderPath(workspace_.programFolder(), SampleFolder::DataBase) / file);
}

void Session::ReadingHeld() {
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak] {
    if (auto alive = weak.lock()) (*alive)->OnReadingHeld();
  });
}

void Session::ConnectFailed(int error) {
  if (lastConnectError_.exchange(error) == error) return;  // told already
  std::weak_ptr<Session*> weak = self_;
  queue_.Post([weak, error] {
    if (auto alive = weak.lock()) (*alive)->OnConnectFailed(error);
  });
}

void Session::OnConnectFailed(int error) {
  if (ending_ || connected_) return;
  SetLinkDown(LinkDown{ProblemOfOpenError(error), {}, error});
}

void Session::SetLinkDown(std::optional<LinkDown> down) {
  linkDown_ = std::move(down);
  view_.StatusChanged();
}

void Session::ShowNotice(StatusText notice) {
  notice_ = std::move(notice);
  view_.StatusChanged();
  view_.ArmTimer(SessionTimer::Notice, kNoticeDuration);
}

std::string Session::TargetText() const {
  return target_.connectionType == 0 ? target_.serialDevice : target_.address + ":" + std::to_string(target_.port);
}

StatusText Session::status() const {
  if (notice_) return *notice_;
  if (connected_ || !linkDown_) return {};
  return {LinkDownBrief(*linkDown_), LinkDownDetail(*linkDown_, TargetText(), lastGoodExchange_)};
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
      lastGoodExchange_ = std::chrono::system_clock::now();
      lastConnectError_.store(0);
      SetLinkDown(std::nullopt);
      view_.LinkChanged();
      break;
    case DeviceMessage::LinkLost: {
      const DeviceResult lost = workspace_.lastResult();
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
      SetLinkDown(LinkDown{ProblemOfFailure(lost.failure), lost.failedCommand, 0});
      // The poll timer keeps running; the new worker takes the slot over once it has connected.
      lastConnectError_.store(0);
      workspace_.Connect(target_);
      view_.LinkSettled(false);
      break;
    }
    case DeviceMessage::CommandDone:
      break;
  }
}

void Session::OnSlotIdle() {
  if (ending_) return;
  awaitingIdle_ = false;
  lastGoodExchange_ = std::chrono::system_clock::now();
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
  if (inFlight_) {
    const DeviceResult result = workspace_.lastResult();
    const bool copyOrMove = result.kind == RequestKind::CopyAll || result.kind == RequestKind::MoveAll;
    if (copyOrMove && !result.stored.empty()) {
      ShowNotice(BackUpStoredNotice(result.stored.size(), SampleFolderPath(workspace_.programFolder(), SampleFolder::BackUp)));
    }
  }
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
  // The row is looked up now: a delete since the store may have moved it; one deleted
  // meanwhile is not shown.
  const int row = dataBaseFile.empty() ? -1 : workspace_.RowOf(dataBaseFile);
  view_.SampleStored(row);
  if (row < 0) return;
  // Selecting the row would end the edit and take the operator's next keys away from it.
  if (nameEditOpen_) {
    heldStoredFile_ = dataBaseFile;
    return;
  }
  SelectStored(row);
}

void Session::SelectStored(int row) {
  // The view selects the new row first (which shows it as selected rows are shown); a stored
  // sample is then always shown with its own white and dark. One deleted meanwhile is not.
  view_.StoredRowSelected(row);
  ShowWith(row, false);
}

void Session::EndNameEdit() {
  nameEditOpen_ = false;
  if (heldStoredFile_.empty()) return;
  const int row = workspace_.RowOf(std::exchange(heldStoredFile_, {}));
  if (row >= 0) SelectStored(row);
}

// --- the sample library ---------------------------------------------------------------------

void Session::Rename(int row, const std::string& editedText) {
  const std::string before = workspace_.FileNameOf(static_cast<size_t>(row));
  switch (workspace_.RenameSample(row, editedText, prompt_)) {
    case RenameOutcome::Refused:
      // The typed text stays for the operator to correct, with its look-alikes converted.
      view_.NameEditResumed(row, CheckSampleName(editedText).name);
      return;
    case RenameOutcome::Renamed: {
      const size_t renamed = static_cast<size_t>(row);
      quality_.Renamed(before, workspace_.FileNameOf(renamed), workspace_.LabelOf(renamed).name);
      view_.RowRenamed(row);
      break;
    }
    case RenameOutcome::Unchanged:
    case RenameOutcome::Failed: break;
  }
  EndNameEdit();
}

void Session::DeleteChecked() {
  const bool evaluated = quality_.HasDatabase();
  std::vector<std::string> checked = evaluated ? workspace_.CheckedFileNames() : std::vector<std::string>{};
  const PromptAnswer answer = workspace_.AnyChecked()
                                  ? prompt_.Ask(kConfirmDeleteText, PromptButtons::YesNoDefaultNo)
                                  : PromptAnswer::No;
  AnsweredConfirmation answered(prompt_, answer);
  if (workspace_.DeleteCheckedSamples(answered) == 0) return;
  if (evaluated) {
    // The evaluations of the files that left the list are kept, marked.
    const std::unordered_set<std::string> listed = workspace_.FileNames();
    std::erase_if(checked, [&](const std::string& f) { return listed.count(f) != 0; });
    quality_.Deleted(checked);
  }
  // The list is read anew, an open editor with it.
  nameEditOpen_ = false;
  heldStoredFile_.clear();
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
  const ExportWritten written = workspace_.ExportSamples(exportContext(), ui, prompt_);
  if (written.files == 0) return ExportOutcome::Written;
  ShowNotice(written.perSample ? FilesWrittenNotice(written.files, written.where)
                               : WrittenNotice(WrittenKind::Export, written.where));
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
  if (WriteCgats(checked, exportContext(), *path) != 0) return ExportOutcome::Failed;
  ShowNotice(WrittenNotice(WrittenKind::Export, *path));
  return ExportOutcome::Written;
}

bool Session::EvaluateChosen(const std::string& standardName, std::vector<EvaluationRecord>& recorded) {
  std::vector<std::string> files = workspace_.CheckedFileNames();
  if (files.empty() && display_.sampleShown() && shownRow_ >= 0) files = {workspace_.FileNameOf(static_cast<size_t>(shownRow_))};
  std::vector<SampleRecord> records(files.size());
  std::vector<const SampleRecord*> samples;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!ReadDataBaseFile(files[i], records[i])) return false;
    samples.push_back(&records[i]);
  }
  if (samples.empty()) return false;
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
