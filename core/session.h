// A workspace as a window uses it: every operation the window offers, the display state it
// shows (SampleDisplay) and the policies behind the device controls (which requests the link
// allows, the poll, the automatic measurement, the connection sequence placed step by step,
// restarting a lost link). Runs on the owner's thread and never waits for the worker: a request
// placed while the slot is busy is placed when it falls idle, and the worker's news arrives
// through the OwnerQueue. What changed is told to the SessionView, which repaints from the
// session's read-only state. Qt-free: a window, a test or a benchmark drives it alike.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/crossing_prompt.h"
#include "core/owner_queue.h"
#include "core/sample_display.h"
#include "core/quality_link.h"
#include "core/status_texts.h"
#include "core/workspace.h"
#include "device/device_link.h"

namespace orvane {

constexpr const char* kIntervalTooSmallText = "時間を1以上で指定してください。";
constexpr std::chrono::milliseconds kPollInterval{800};
// Asked when the program is to end while a copy or move of the instrument's memory runs.
constexpr const char* kQuitDuringCopyQuestion =
    "本体データのコピー中です。\n終了すると、受信済みのデータをBackUpに保存してから終了します。\n終了しますか？";
constexpr const char* kQuitDuringMoveQuestion =
    "本体データの移動中です。\n終了すると、受信済みのデータをBackUpに保存してから終了します。\n終了しますか？";

enum class SessionTimer { Poll, AutoMeasure, Notice };
enum class ProgressKind { Receiving, Storing };

// What the session tells its view, on the owner's thread. The timers are the view's (it owns
// the event loop); their ticks come back through Session::Tick.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // Connected or not, or a request started or ended: the allowed requests changed.
  virtual void LinkChanged() {}
  // The instrument's record count is known anew (or unknown: link down).
  virtual void CountChanged() {}
  // The shown sample, the references, the comparison or the difference changed.
  virtual void ShownChanged() {}
  // A received record was stored: its DataBase row (the list adds it), or -1 for BackUp (and for
  // one deleted before it could be shown).
  virtual void SampleStored(int /*row*/) {}
  // The newest stored row becomes the selected one and is shown; held back while a name is
  // being edited, until the edit ends.
  virtual void StoredRowSelected(int /*row*/) {}
  virtual void RowRenamed(int /*row*/) {}
  // A name was refused (the operator has been told why): the edit goes on with this text.
  virtual void NameEditResumed(int /*row*/, const std::string& /*text*/) {}
  virtual void RowsDeleted() {}
  // A request changed what the chart shows.
  virtual void RepaintRequested() {}
  virtual void ProgressChanged(ProgressKind /*kind*/, size_t /*done*/, size_t /*total*/) {}
  virtual void ProgressEnded() {}
  // The link went down (false), or came up and its connection sequence ran to its end (true).
  virtual void LinkSettled(bool /*connected*/) {}
  // The status area's text or tool tip changed (status(), memoryCountText()).
  virtual void StatusChanged() {}
  // Every request the session places on the link (tests watch them).
  virtual void RequestPlaced(const DeviceRequest& /*request*/) {}
  // The worker has ended after RequestEnd.
  virtual void Ended() {}
  virtual void ArmTimer(SessionTimer timer, std::chrono::milliseconds interval) = 0;
  virtual void StopTimer(SessionTimer timer) = 0;
};

// What the export and report operations found.
enum class ExportOutcome { NothingToExport, Cancelled, Failed, Written };

class Session : private WorkspaceHost {
 public:
  // prompt answers on the owner's thread; the worker's questions reach it through queue.
  Session(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
          OwnerQueue& queue, OperatorPrompt& prompt, SessionView& view);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- start ---------------------------------------------------------------------------
  void LoadSpectralSetup() { workspace_.LoadSpectralSetup(); }
  // Both sample folders' names, the remembered references, comparison sample and tolerance.
  void LoadLibraryAndDisplay();
  // Starts the worker for target; a lost link is started again with the same target.
  void Connect(const LinkTarget& target);
  // Asks the worker to stop; the view hears Ended once it has.
  void RequestEnd();
  // The operator's wish to end the program. While a copy or move of the instrument's memory
  // runs the operator is asked first (No by default); ending anyway stores the records received
  // so far into BackUp before the worker ends (those that cannot be stored are kept in a file
  // the operator is told of). False when the operator chose to stay.
  bool RequestQuit();
  // Owner: the worker has ended (after RequestEnd, or not yet started).
  bool ended() const { return !workspace_.running(); }

  // --- read-only views -----------------------------------------------------------------
  const Workspace& workspace() const { return workspace_; }
  const SampleDisplay& display() const { return display_; }
  int shownRow() const { return shownRow_; }
  std::shared_ptr<const SpectralSetup> spectral() const { return workspace_.spectral(); }
  bool connected() const { return connected_; }
  // A request the operator placed is waiting or running (the connection sequence too).
  bool busy() const { return inFlight_ || !pending_.empty() || sequenceRunning_ || averaging_.has_value(); }
  // No request runs or waits, the poll's and the automatic measurement's included, and the
  // news of the last one has been handled.
  bool idle() const { return !awaitingIdle_ && pending_.empty() && !sequenceRunning_; }
  // The operator may place a request of this kind now: connected, nothing of the operator's
  // in flight; copies and moves of the memory over the serial line only.
  bool Allows(RequestKind kind) const;
  // The instrument's record count of the last "dcnt"; nullopt while not known.
  std::optional<int> deviceCount() const;
  int connectionSequencesRun() const { return sequencesRun_; }
  // The status area: for a few seconds what was last written where, otherwise why the link is
  // down (nothing while it is up).
  StatusText status() const;
  std::string memoryCountText() const { return MemoryCountText(count_); }

  // --- the device ----------------------------------------------------------------------
  // Places the request now, or once the slot is idle (requests waiting for it keep their
  // order). While the link is down it goes into the slot, where the next worker's own first
  // request replaces it. With several readings per sample a measurement takes them all (asking
  // the operator to move the sample between them) and stores their mean; a measurement placed
  // meanwhile is dropped.
  void Place(const DeviceRequest& request);
  // An averaged measurement is taking its readings.
  bool averaging() const { return averaging_.has_value(); }
  // The readings of the last averaged measurement stored: spread and outliers.
  const std::optional<ReadingsAssessment>& lastReadings() const { return lastReadings_; }
  // The timer armed through the view has fired.
  void Tick(SessionTimer timer);
  // The automatic-measurement switch: on with the interval text (seconds). False when it was
  // refused (the operator has been told; the switch goes off again).
  bool SwitchAutoMeasure(bool on, const std::string& intervalText);

  // --- the sample library --------------------------------------------------------------
  size_t sampleCount() const { return workspace_.sampleCount(); }
  SampleLabel LabelOf(size_t row) { return workspace_.LabelOf(row); }
  std::vector<std::shared_ptr<const SampleRecord>> SamplesOfFiles(const std::vector<std::string>& fileNames) {
    return workspace_.SamplesOfFiles(fileNames);
  }
  bool IsChecked(size_t row) const { return workspace_.IsChecked(row); }
  void SetChecked(size_t row, bool checked) { workspace_.SetChecked(row, checked); }
  void ToggleAllChecked() { workspace_.ToggleAllChecked(); }
  // The list's name editor has opened; a record stored meanwhile is added to the list but
  // neither selected nor shown until the edit ends.
  void NameEditStarted() { nameEditOpen_ = true; }
  // The editor was closed without a name (Escape).
  void NameEditCancelled() { EndNameEdit(); }
  // The edit's name: stored, or refused (the edit goes on with the text) or failed.
  void Rename(int row, const std::string& editedText);
  void DeleteChecked();
  // --- quality control -----------------------------------------------------------------
  // The quality-control database (made when missing); nullptr when it cannot be opened (the
  // operator has been told).
  QualityControl* Quality() { return quality_.Open(); }
  // While a standard is active every sample stored into DataBase (a measurement, an automatic
  // measurement, a record taken over) is judged against it and the evaluation recorded.
  QcStatus ActivateStandard(const std::string& name) { return quality_.Activate(name); }
  void DeactivateStandard() { quality_.Deactivate(); }
  const Standard* activeStandard() const { return quality_.active(); }
  // The readings per sample.
  QualityLink& quality() { return quality_; }
  const QualityLink& quality() const { return quality_; }
  // The checked samples (or the shown one when none is checked) judged against a standard and
  // recorded; false when nothing was chosen or the record failed (the operator was told).
  bool EvaluateChosen(const std::string& standardName, std::vector<EvaluationRecord>& recorded);
  // The export button's formats (ui: the format and file dialogs).
  ExportOutcome ExportChecked(ExportUi& ui);
  // The checked samples as a CGATS .ti3 file.
  ExportOutcome ExportCgats(FileDialogs& dialogs, std::filesystem::path& written);
  // The checked samples' records in list order.
  std::vector<std::shared_ptr<const SampleRecord>> CheckedSamples() { return workspace_.CheckedSamples(); }
  // The samples a report shows: the checked ones, or the shown one when none is checked.
  std::vector<std::shared_ptr<const SampleRecord>> ReportSamples();
  ExportContext exportContext() const;
  // A report or a chart the view wrote: the status area says so for a while.
  void NoteWritten(WrittenKind kind, const std::filesystem::path& file) { ShowNotice(WrittenNotice(kind, file)); }

  // --- the shown sample and what it is shown with --------------------------------------
  // With the custom reference when it is on.
  void Show(int row) { ShowWith(row, display_.customReferenceOn()); }
  void ShowWith(int row, bool withCustomReference);
  void ClearShown();
  void ChooseReference(bool white, const std::filesystem::path& chosen);
  void ResetReferences();
  // The custom-reference switch; a missing file is named to the operator and leaves it off.
  void SwitchCustomReference(bool on);
  bool ChooseComparison(FileDialogs& dialogs);
  void ShowComparison(bool on);
  void EditTolerance(const std::string& text);
  std::optional<ColourDifference> Difference() const { return display_.Difference(spectral()->bandTables); }

 private:
  // Worker thread: each only posts to the owner's thread.
  void Post(DeviceMessage message) override;
  void UploadProgressed(size_t received, size_t expected) override;
  void RepaintRequested() override;
  void SlotIdle() override;
  void StoreProgressed(size_t done, size_t total) override;
  void SampleStored(SampleFolder folder, const std::string& fileName, int row,
                    const SampleRecord& sample) override;
  void ConnectFailed(int error) override;

  // Owner thread.
  void TellRecordsKeptAtEnd();
  void OnMessage(DeviceMessage message);
  void OnSlotIdle();
  void OnSampleStored(const std::string& dataBaseFile);
  void OnSampleToJudge(const std::string& fileName);
  // A DataBase sample as its file holds it; false when it cannot be read.
  bool ReadDataBaseFile(const std::string& file, SampleRecord& record) const;
  void OnConnectFailed(int error);
  void SetLinkDown(std::optional<LinkDown> down);
  void ShowNotice(StatusText notice);
  std::string TargetText() const;
  void SelectStored(int row);
  void EndNameEdit();
  void FinishSequenceAside();
  void OnSequenceFinished(bool finished);
  // The slot is idle after a request: the next waiting one, or the poll again.
  void AfterRequest();
  void PlaceNow(const DeviceRequest& request);
  // The automatic measurement's: placed like the operator's, but the controls stay usable (its
  // switch above all), and a tick adds nothing while a request waits.
  void PlaceInBackground(const DeviceRequest& request);
  void PlaceRequest(const DeviceRequest& request);
  // False when a measurement is to be dropped: an averaged one is taking its readings.
  bool BeginMeasurement(const DeviceRequest& request);
  void ReadingHeld() override;  // worker thread
  // session_averaging.cpp
  void OnReadingHeld();
  bool AskToMoveSample();
  void StoreAveragedReadings();
  bool ReplaceOutliers(const ReadingsAssessment& assessment);

  struct Averaging {
    std::vector<SampleRecord> readings;
    size_t wanted = 0;
    bool awaitingReading = false;  // a measurement of it is placed and its reading not yet held
    bool replaced = false;         // outliers are replaced once
  };
  std::optional<Averaging> averaging_;
  std::optional<ReadingsAssessment> lastReadings_;

  OwnerQueue& queue_;
  OperatorPrompt& prompt_;
  SessionView& view_;
  // Alive as long as the session; the worker's posts made after it has gone are dropped.
  std::shared_ptr<Session*> self_;
  std::atomic<bool> stopForPrompt_{false};
  CrossingPrompt workerPrompt_;
  Workspace workspace_;
  SampleDisplay display_;
  QualityLink quality_;
  int shownRow_ = -1;  // the DataBase row of the shown sample
  LinkTarget target_;
  bool connected_ = false;
  bool awaitingIdle_ = false;  // a request (or the worker's own) runs: nothing may be placed
  bool inFlight_ = false;      // ... and it is one of the operator's
  bool ending_ = false;
  std::deque<DeviceRequest> pending_;  // placed while the slot was busy, in order
  bool sequenceRunning_ = false;      // from Connected to the idle after its last request
  std::deque<RequestKind> sequence_;  // the connection sequence's requests still to place
  int settledSequences_ = 0;          // sequences the view has heard of
  std::optional<WavelengthCalibration> calibration_;  // what the sequence's first request read
  std::thread finisher_;  // writes the wavelength files at the sequence's end
  std::optional<int> count_;
  std::optional<LinkDown> linkDown_;
  std::optional<std::chrono::system_clock::time_point> lastGoodExchange_;
  std::optional<StatusText> notice_;
  std::atomic<int> lastConnectError_{0};  // told to the owner already; 0 after a link came up
  bool nameEditOpen_ = false;
  std::string heldStoredFile_;  // stored into DataBase while a name was being edited
  int sequencesRun_ = 0;
  int lastUploadStep_ = -1;  // worker thread only
  int lastStoreStep_ = -1;   // worker thread only
};

}  // namespace orvane
