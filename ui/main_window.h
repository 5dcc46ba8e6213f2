// CORVANEDlg, the program's one main window: a fixed-size frameless window with its own title
// bar, picture buttons, the spectrum chart, the sample list and the result fields. It owns the
// command slot, the sample lists, the shown and comparison samples, the custom reference and
// the display state; it starts and restarts the communication worker and talks to it only
// through the command slot and the worker's notifications.
//
// Use: construct it from the application context and call exec(): the initialisation runs
// first (the connection dialog among it; cancelling it returns QDialog::Rejected without
// showing the window), then the window runs modally until the operator ends the program.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "foundation/settings.h"
#include "device/window_link.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/compare_sample.h"
#include "store/cgats_export.h"
#include "store/export.h"
#include "store/sample_folders.h"
#include "ui/main_window_ids.h"
#include "ui/difference_display.h"
#include "ui/result_display.h"
#include "ui/spectrum_graph.h"
#include "ui/window_dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orvane {

constexpr const char* kCgatsExportMenuText = "CGATS (.ti3) 書き出し...";
constexpr const char* kExportProgressFormat = "書き出し %1 / %2 件";
constexpr const char* kReportMenuText = "PDFレポート書き出し...";
constexpr const char* kChartPngMenuText = "グラフをPNGで保存...";
constexpr const char* kChartSvgMenuText = "グラフをSVGで保存...";

struct AppContext;
class OperatorPrompt;
class SampleList;
class PictureButton;
class WindowLibraryObserver;
class DeviceBridge;

class CORVANEDlg : public QDialog {
  Q_OBJECT
 public:
  // prompt and dialogs default to the on-screen ones; tests pass recording ones.
  explicit CORVANEDlg(AppContext& app, OperatorPrompt* prompt = nullptr,
                      WindowDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~CORVANEDlg() override;

  // Runs the initialisation; false when the connection dialog was cancelled.
  bool Initialize();
  // Initialize, then the modal run. Rejected when the connection dialog was cancelled.
  int exec() override;

  // --- what the handlers do (public so tests drive them as the controls do) -------------
  void OnZoom();                       // 1067
  void OnSelectAll();                  // picture button 5
  void DeleteCheckedSamples();         // picture button 3
  void ExportSamples();                // picture button 4
  void ExportCgats();                  // the sample list's context menu
  void ExportReport();                 // the sample list's context menu: PDF of the checked
                                       // samples, or of the shown one when none is checked
  void SaveChartAs(bool svg);          // the chart's context menu
  void RenameSample(int row, const std::string& editedText);
  void ShowSample(int row);            // with the stored or the custom reference
  void ShowSampleWith(int row, bool customReference);
  void ClearResultDisplay();
  void OnMeasure();                    // picture button 8
  void OnWhiteMeasure();               // picture button 7
  void OnDarkMeasure();                // picture button 6
  void OnAutoMeasureClicked();         // 1056
  void EndProgram();                   // close and exit picture buttons

  // --- state for tests and the benchmark ------------------------------------------------
  QWidget* Control(int id) const;
  SampleList* sampleList() const { return m_list; }
  SampleLists& sampleLists() { return m_lists; }
  const SampleRecord& currentSample() const { return m_currentSample; }
  bool connected() const { return m_connected; }
  double vertMax() const { return m_vertMax; }
  double vertMin() const { return m_vertMin; }
  int waveMax() const { return m_waveMax; }
  int waveMin() const { return m_waveMin; }
  bool pollTimerActive() const { return m_pollTimer.isActive(); }
  bool autoTimerActive() const { return m_autoTimer.isActive(); }
  // The export dialog is replaced in tests; nullopt for Cancel.
  using ExportDialogRunner = std::function<std::optional<ExportSettings>(bool useCustomReference)>;
  void SetExportDialogRunner(ExportDialogRunner runner) { m_runExportDialog = std::move(runner); }
  // The chart's size for saving is asked for by a dialog, replaced in tests; nullopt for Cancel.
  using ChartSizeRunner = std::function<std::optional<std::pair<int, int>>()>;
  void SetChartSizeRunner(ChartSizeRunner runner) { m_runChartSizeDialog = std::move(runner); }
  const CompareSampleState& compareState() const { return m_compare; }
  const DifferenceControls& differenceControls() const { return m_difference; }
  QLabel* memoryCountLabel() const { return m_memoryCountLabel; }
  QProgressBar* transferProgress() const { return m_transferProgress; }
  bool useCustomReference() const { return m_useCustomReference; }
  // Called with every request the window places (tests).
  void SetRequestObserver(std::function<void(const DeviceRequest&)> observer) {
    m_requestObserver = std::move(observer);
  }
  // Called after the window has handled a lost link (false) or a connection (true) (tests).
  void SetLinkObserver(std::function<void(bool connected)> observer) {
    m_linkObserver = std::move(observer);
  }
  // Connection sequences that ran to their end.
  int connectionSequencesRun() const { return m_connectionSequences; }
  Workspace& workspace() { return *m_workspace; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The chart as the window draws it; the custom curves are computed into the two lists.
  GraphInput ChartInput(std::vector<float>& currentCustom, std::vector<float>& compareCustom) const;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class WindowLibraryObserver;
  friend class DeviceBridge;

  // Layout (main_window_layout.cpp).
  void BuildControls();
  void BuildAdditionalControls();
  void ApplyRoundedOutline();
  void FillAxisCombos();
  void ConnectHandlers();

  // Handlers of buttons and references (main_window_handlers.cpp).
  void OnCopyDeviceData();
  void OnMoveDeviceData();
  void OnClearDeviceMemory();
  void OnSetClock();
  void OnWhiteSaveAs();
  void OnDarkSaveAs();
  void OnChooseReference(bool white);
  void OnResetReferences();
  void OnCustomReferenceClicked();
  void OnChooseCompare();
  void OnShowCompareClicked();
  void OnToleranceEdited();
  void UpdateColourDifference();
  void ShowMemoryCount(bool known);
  // The progress bar of a copy or move (bytes received, then records stored) and of a long
  // export; hidden otherwise (main_window_progress.cpp).
  void ShowProgress(const char* format, size_t done, size_t total);
  void HideProgress();
  void RestoreCustomReference();
  void RestoreCompareSample();
  void OnPictureButton(int number);
  bool PictureButtonActive(int number) const;

  // Device link (main_window_device.cpp).
  class BlockScope {
   public:
    explicit BlockScope(CORVANEDlg& window);
    ~BlockScope();
   private:
    CORVANEDlg& window_;
  };
  // Held around every operation on the sample data that the operator started: the worker's
  // store requests wait until it ends.
  class SampleDataScope {
   public:
    explicit SampleDataScope(CORVANEDlg& window);
    ~SampleDataScope();
   private:
    CORVANEDlg& window_;
    BlockScope block_;
  };
  void RunWhenFree(std::function<void()> action);
  void ScheduleDrain();
  void Drain();
  void ServeWorkerRequest(std::function<void()> request, bool touchesSamples);
  void OnDeviceMessage(DeviceMessage message);
  void WaitFor(const std::function<bool()>& done);
  void SetStatusPicture(bool connected);
  void PlaceMeasurement(RequestKind kind);
  void HandlePollTick();
  void HandleAutoTick();
  void StartWorker();
  void EnableDeviceControls(bool on);
  bool WaitIdleStopPoll();
  // Waits until the slot is idle or the worker has ended, serving the worker's requests.
  // True when the slot is idle (a command may be placed).
  bool WaitWhileBusy();
  void Submit(const DeviceRequest& request);
  void OnLinkLost();
  void OnCommandDone();
  void OnConnected();
  void OnPollTick();
  void OnAutoTick();

  // Samples (main_window_samples.cpp).
  void LoadSampleFolders();
  void OnRenameRequested(int row, const QString& text);
  std::optional<ExportSettings> RunExportDialog(bool useCustomReference);
  void OnSampleListMenu(const QPoint& position);
  ExportContext MakeExportContext() const;

  AppContext& m_app;
  // The workspace of the program folder and the bridge that hosts it on this window's thread;
  // the data members below that refer into the workspace are views of it.
  std::unique_ptr<DeviceBridge> m_bridge;
  std::unique_ptr<Workspace> m_workspace;
  std::unique_ptr<OperatorPrompt> m_ownPrompt;
  std::unique_ptr<WindowDialogs> m_ownDialogs;
  OperatorPrompt* m_prompt;
  WindowDialogs* m_dialogs;
  ExportDialogRunner m_runExportDialog;
  ChartSizeRunner m_runChartSizeDialog;

  std::map<int, QWidget*> m_controls;
  std::map<int, PictureButton*> m_pictureButtons;  // by button number 1..9
  QLabel* m_statusPicture = nullptr;
  SampleList* m_list = nullptr;
  ResultFields m_resultFields{};
  QComboBox* m_waveMinCombo = nullptr;
  QComboBox* m_waveMaxCombo = nullptr;
  QComboBox* m_vertMinCombo = nullptr;
  QComboBox* m_vertMaxCombo = nullptr;
  QCheckBox* m_customReferenceCheck = nullptr;
  QCheckBox* m_showCompareCheck = nullptr;
  QPushButton* m_autoMeasureCheck = nullptr;
  QLineEdit* m_intervalEdit = nullptr;
  QLineEdit* m_whitePathEdit = nullptr;
  QLineEdit* m_darkPathEdit = nullptr;
  QLineEdit* m_comparePathEdit = nullptr;
  QLabel* m_memoryCountLabel = nullptr;
  QProgressBar* m_transferProgress = nullptr;
  DifferenceControls m_difference;

  // Display state.
  double m_vertMax = 1.0;
  double m_vertMin = 0.0;
  int m_waveMax = 1100;
  int m_waveMin = 300;
  SampleRecord& m_currentSample;
  bool m_sampleShown = false;         // the result fields show m_currentSample
  bool m_shownWithCustom = false;     // ... computed against the custom reference
  double m_tolerance = kDefaultTolerance;  // on ΔE00, [View] Tolerance of settings.ini
  CompareSampleState& m_compare;
  SampleLists& m_lists;
  std::unique_ptr<WindowLibraryObserver> m_libraryObserver;

  // References and comparison.
  std::string m_whitePath, m_darkPath;
  CustomReference& m_customReference;
  bool m_useCustomReference = false;

  // Device link.
  bool m_connected = false;
  QTimer m_pollTimer;
  QTimer m_autoTimer;
  std::function<void(const DeviceRequest&)> m_requestObserver;
  std::function<void(bool)> m_linkObserver;
  int m_connectionSequences = 0;

  // Held-back work (see main_window_device.cpp).
  int m_blockDepth = 0;        // waits, worker requests and sample-data operations in progress
  int m_sampleDataUse = 0;     // rename, delete or export in progress
  bool m_draining = false;
  bool m_drainScheduled = false;
  bool m_pollTickPending = false;
  bool m_autoTickPending = false;
  bool m_ending = false;  // EndProgram is running
  std::deque<std::function<void()>> m_deferred;
  std::deque<std::function<void()>> m_deferredRequests;

  // Dragging the window by its top 25 pixels.
  bool m_dragging = false;
  QPoint m_dragOffset;

  bool m_initialized = false;
  bool m_initOk = false;
};

}  // namespace orvane
