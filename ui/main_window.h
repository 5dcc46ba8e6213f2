// MainWindow, the program's one main window: a fixed-size frameless window with its own title
// bar, picture buttons, the spectrum chart, the sample list and the result fields. It holds the
// widgets, the chart's axis ranges and the forwarding of input to its Session (core/), and
// shows what the session holds whenever the session reports a change.
//
// Use: construct it from the application context and call exec(): the initialisation runs
// first (the connection dialog among it; cancelling it returns QDialog::Rejected without
// showing the window), then the window runs modally until the operator ends the program.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/session.h"
#include "core/view_types.h"
#include "ui/difference_display.h"
#include "ui/artwork.h"
#include "ui/main_window_controls.h"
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
class SessionBridge;
class QcWindow;

class MainWindow : public QDialog, private SessionView {
  Q_OBJECT
 public:
  // prompt and dialogs default to the on-screen ones; tests pass recording ones.
  explicit MainWindow(AppContext& app, OperatorPrompt* prompt = nullptr,
                      WindowDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the initialisation; false when the connection dialog was cancelled.
  bool Initialize();
  // Initialize, then the modal run. Rejected when the connection dialog was cancelled.
  int exec() override;

  // --- what the controls do (public so tests drive them as the controls do) -------------
  void OnZoom();
  void OnSelectAll();
  void DeleteCheckedSamples();
  void ExportSamples();
  void ExportCgats();                  // the sample list's context menu
  void ExportReport();                 // the sample list's context menu: PDF of the checked
                                       // samples, or of the shown one when none is checked
  void SaveChartAs(bool svg);          // the chart's context menu
  void OpenQualityControl();           // F9 and both context menus: the quality-control window
  void RenameSample(int row, const std::string& editedText);
  void ShowSample(int row);            // with the stored or the custom reference
  void ShowSampleWith(int row, bool customReference);
  void ClearResultDisplay();
  void OnMeasure();
  void OnWhiteMeasure();
  void OnDarkMeasure();
  void OnAutoMeasureClicked();
  void EndProgram();                   // close and exit picture buttons

  // --- what tests and the benchmarks look at --------------------------------------------
  QWidget* Control(WindowControl control) const;
  SampleList* sampleList() const { return list_; }
  const Session& session() const { return *session_; }
  QcWindow* qualityControlWindow() const { return qcWindow_; }
  const SampleRecord& currentSample() const { return session_->display().shownSample(); }
  bool connected() const { return session_->connected(); }
  bool busy() const { return session_->busy(); }
  const GraphRange& range() const { return range_; }
  bool pollTimerActive() const;
  bool autoTimerActive() const;
  // The export dialog is replaced in tests; nullopt for Cancel.
  using ExportDialogRunner = std::function<std::optional<ExportSettings>(bool useCustomReference)>;
  void SetExportDialogRunner(ExportDialogRunner runner) { runExportDialog_ = std::move(runner); }
  // The chart's size for saving is asked for by a dialog, replaced in tests; nullopt for Cancel.
  using ChartSizeRunner = std::function<std::optional<std::pair<int, int>>()>;
  void SetChartSizeRunner(ChartSizeRunner runner) { runChartSizeDialog_ = std::move(runner); }
  const DifferenceControls& differenceControls() const { return difference_; }
  QLabel* memoryCountLabel() const { return memoryCountLabel_; }
  QLabel* statusLine() const { return statusLine_; }
  QProgressBar* transferProgress() const { return transferProgress_; }
  // Called with every request the window's session places (tests).
  void SetRequestObserver(std::function<void(const DeviceRequest&)> observer) {
    requestObserver_ = std::move(observer);
  }
  // Called after the window has shown a lost link (false) or a link whose connection sequence
  // has run (true) (tests).
  void SetLinkObserver(std::function<void(bool connected)> observer) { linkObserver_ = std::move(observer); }
  int connectionSequencesRun() const { return session_->connectionSequencesRun(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The chart as the window draws it; the custom curves are computed into the two lists.
  GraphInput ChartInput(std::vector<float>& currentCustom, std::vector<float>& compareCustom) const;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // What the session reports (SessionView).
  void LinkChanged() override;
  void CountChanged() override;
  void StatusChanged() override;
  void ShownChanged() override;
  void SampleStored(int row) override;
  void StoredRowSelected(int row) override;
  void RowRenamed(int row) override;
  void NameEditResumed(int row, const std::string& text) override;
  void RowsDeleted() override;
  void RepaintRequested() override;
  void ProgressChanged(ProgressKind kind, size_t done, size_t total) override;
  void ProgressEnded() override;
  void LinkSettled(bool connected) override;
  void RequestPlaced(const DeviceRequest& request) override;
  void Ended() override;
  void ArmTimer(SessionTimer timer, std::chrono::milliseconds interval) override;
  void StopTimer(SessionTimer timer) override;

  // Layout (main_window_layout.cpp).
  void BuildControls();
  void BuildAdditionalControls();
  void ApplyRoundedOutline();
  void FillAxisCombos();
  void ConnectHandlers();
  void SetUpKeyboard();  // main_window_keyboard.cpp

  // Forwarding of the controls (main_window_handlers.cpp).
  void OnPictureButton(PictureButtonId number);
  bool PictureButtonActive(PictureButtonId number) const;
  void PlaceConfirmed(const char* question, RequestKind kind);
  void PlaceReferenceSaveAs(bool white);
  void OnChooseReference(bool white);
  void OnResetReferences();
  void OnCustomReferenceClicked();
  void OnChooseCompare();
  void OnShowCompareClicked();
  void OnToleranceEdited();
  void ShowReferencesAndComparison();
  void EnableDeviceControls();
  // The progress bar of a copy or move (bytes received, then records stored) and of a long
  // export; hidden otherwise (main_window_progress.cpp).
  void ShowProgress(const char* format, size_t done, size_t total);
  void HideProgress();

  // Samples (main_window_samples.cpp).
  void ReloadSampleList();
  void OnRenameRequested(int row, const QString& text);
  std::optional<ExportSettings> RunExportDialog(bool useCustomReference);
  void OnSampleListMenu(const QPoint& position);

  AppContext& app_;
  std::unique_ptr<OperatorPrompt> ownPrompt_;
  std::unique_ptr<WindowDialogs> ownDialogs_;
  OperatorPrompt* prompt_;
  WindowDialogs* dialogs_;
  std::unique_ptr<SessionBridge> bridge_;
  std::unique_ptr<Session> session_;
  QcWindow* qcWindow_ = nullptr;  // made when first opened, owned as a child
  ExportDialogRunner runExportDialog_;
  ChartSizeRunner runChartSizeDialog_;
  std::function<void(const DeviceRequest&)> requestObserver_;
  std::function<void(bool)> linkObserver_;

  // Widgets.
  std::map<WindowControl, QWidget*> controls_;
  std::map<PictureButtonId, PictureButton*> pictureButtons_;
  QLabel* statusPicture_ = nullptr;
  SampleList* list_ = nullptr;
  ResultFields resultFields_{};
  QComboBox* waveMinCombo_ = nullptr;
  QComboBox* waveMaxCombo_ = nullptr;
  QComboBox* vertMinCombo_ = nullptr;
  QComboBox* vertMaxCombo_ = nullptr;
  QCheckBox* customReferenceCheck_ = nullptr;
  QCheckBox* showCompareCheck_ = nullptr;
  QPushButton* autoMeasureButton_ = nullptr;
  QLineEdit* intervalEdit_ = nullptr;
  QLineEdit* whitePathEdit_ = nullptr;
  QLineEdit* darkPathEdit_ = nullptr;
  QLineEdit* comparePathEdit_ = nullptr;
  QLabel* memoryCountLabel_ = nullptr;
  QLabel* statusLine_ = nullptr;  // why the link is down, or what was written; under the count
  QProgressBar* transferProgress_ = nullptr;
  DifferenceControls difference_;

  // View settings: the chart's axes, and dragging the window by its top 25 pixels.
  GraphRange range_;
  bool dragging_ = false;
  QPoint dragOffset_;
  std::optional<bool> initialized_;  // the initialisation's outcome once it has run
};

}  // namespace orvane
