// The main window: construction, initialisation, what the session reports, painting, keys and
// dragging.
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/app_context.h"
#include "foundation/text_io.h"
#include "ui/artwork.h"
#include "ui/export_dialog.h"
#include "ui/qc_window.h"
#include "ui/picture_button.h"
#include "ui/program_translation.h"
#include "ui/qpainter_canvas.h"
#include "ui/qt_operator_prompt.h"
#include "ui/sample_list.h"
#include "ui/session_bridge.h"

namespace orvane {

namespace {

// A press in this many top pixels (outside the close and minimise pictures) drags the window.
constexpr int kDragBandPixels = 25;
constexpr const char* kReceivingProgressFormat = "受信 %1 / %2 バイト";
constexpr const char* kStoringProgressFormat = "保存 %1 / %2 件";

}  // namespace

// A null prompt or dialogs is replaced by an on-screen one that the window owns. Objects passed in
// stay the caller's and must outlive the window, which keeps plain pointers to them.
MainWindow::MainWindow(AppContext& app, OperatorPrompt* prompt, WindowDialogs* dialogs, QWidget* parent)
    : QDialog(parent), app_(app) {
  if (!prompt) {
    ownPrompt_ = std::make_unique<QtOperatorPrompt>(this);
    prompt = ownPrompt_.get();
  }
  if (!dialogs) {
    ownDialogs_ = std::make_unique<QtWindowDialogs>(this);
    dialogs = ownDialogs_.get();
  }
  prompt_ = prompt;
  dialogs_ = dialogs;
  // The session takes the bridge by reference, so the bridge is built first and learns of the
  // session afterwards through SetSession().
  bridge_ = std::make_unique<SessionBridge>();
  session_ = std::make_unique<Session>(app.programFolder, app.dataFolder, *bridge_, *prompt_,
                                       static_cast<SessionView&>(*this));
  bridge_->SetSession(session_.get());
  runExportDialog_ = [this](bool useCustomReference) { return RunExportDialog(useCustomReference); };

  BuildControls();
  FillAxisCombos();
  ConnectHandlers();
  SetUpKeyboard();
}

MainWindow::~MainWindow() {
  // The widgets go first (the list reads the session until it is gone), then the session, which
  // stops the worker; news the worker posted meanwhile is dropped with the bridge.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // Only direct children are deleted here, as each of them deletes its own children.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  // Clearing the pointer before the session is destroyed keeps the bridge from reaching a session
  // that is going away.
  bridge_->SetSession(nullptr);
  session_.reset();
  bridge_.reset();
}

bool MainWindow::Initialize() {
  // The first result is kept and returned by later calls. It is set to false before any work, so
  // after a cancelled connection dialog a further call returns false without asking again.
  if (initialized_) return *initialized_;
  initialized_ = false;

  setWindowIcon(ApplicationIcon());
  ApplyRoundedOutline();
  setWindowTitle(QStringLiteral("KELTIS@ORVANE"));

  session_->LoadSpectralSetup();
  // The choice is written into app_, from which LinkTargetOf() reads the target, so the dialog has
  // to come before Connect().
  if (!dialogs_->ChooseConnection(app_, this)) return false;
  session_->Connect(LinkTargetOf(app_));

  session_->LoadLibraryAndDisplay();
  // The list, references, tolerance and axis choices are filled from the session, so they follow
  // the loading of the library and display.
  ReloadSampleList();
  ShowReferencesAndComparison();
  difference_.tolerance->setText(QString::fromStdString(session_->display().toleranceText()));
  FillAxisCombos();
  EnableDeviceControls();
  CountChanged();
  initialized_ = true;
  return true;
}

int MainWindow::exec() {
  // A cancelled connection dialog ends here, before the main window has been shown.
  if (!Initialize()) return QDialog::Rejected;
  return QDialog::exec();
}

QWidget* MainWindow::Control(WindowControl control) const {
  auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second;
}

bool MainWindow::pollTimerActive() const { return bridge_->active(SessionTimer::Poll); }
bool MainWindow::autoTimerActive() const { return bridge_->active(SessionTimer::AutoMeasure); }

// --- what the session reports --------------------------------------------------------------

void MainWindow::LinkChanged() {
  statusPicture_->setPixmap(DrawPicture(session_->connected() ? kPicStatusConnected : kPicStatusDisconnected,
                                        statusPicture_->size()));
  EnableDeviceControls();
}

void MainWindow::CountChanged() {
  const std::optional<int> count = session_->deviceCount();
  // The number is inserted after translation, so a translated format has to keep the literal %d.
  memoryCountLabel_->setText(count ? Translated(kMemoryCountFormat).replace(QStringLiteral("%d"), QString::number(*count))
                                   : Translated(kMemoryCountUnknownText));
}

void MainWindow::StatusChanged() {
  const StatusText status = session_->status();
  const QString text = Translated(status.text);
  const QString shown = statusLine_->fontMetrics().elidedText(text, Qt::ElideMiddle, statusLine_->width());
  statusLine_->setText(shown);
  // A tool tip from the session takes precedence. Without one, the full status text is offered
  // when the line was too narrow and the text had to be shortened in the middle.
  const QString tip = status.toolTip.empty() && shown != text ? text : Translated(status.toolTip);
  statusLine_->setToolTip(tip);
  statusPicture_->setToolTip(tip);
}

void MainWindow::ShownChanged() {
  const SampleDisplay& display = session_->display();
  if (display.sampleShown()) {
    ShowResultTexts(resultFields_, FormatResultTexts(display.shownSample()));
  } else {
    ClearResultTexts(resultFields_);
  }
  // An empty difference hides the whole group, including the tolerance field and the verdict.
  ShowDifference(difference_, session_->Difference(), display.tolerance());
  update();
}

void MainWindow::SampleStored(int row) {
  // A negative row leaves the list and the quality control window as they are; the beep sounds
  // either way.
  if (row >= 0) list_->listModel()->Sync();
  if (qcWindow_ && row >= 0) qcWindow_->Reload();  // the evaluation of the stored sample
  QApplication::beep();
}

void MainWindow::StoredRowSelected(int row) {
  list_->SelectRow(row);
  list_->scrollToBottom();
}

void MainWindow::RowRenamed(int row) {
  list_->listModel()->RowChanged(row);
  if (qcWindow_) qcWindow_->Reload();
}

void MainWindow::NameEditResumed(int row, const std::string& text) {
  list_->ResumeNameEdit(row, QString::fromStdString(text));
}

void MainWindow::RowsDeleted() {
  list_->listModel()->Reload();
  if (qcWindow_) qcWindow_->Reload();
}

void MainWindow::OpenQualityControl() {
  // Created when there is none yet and reused afterwards; the Reload() below brings a reused
  // window up to date before it is shown.
  if (!qcWindow_) qcWindow_ = new QcWindow(*session_, *dialogs_, *prompt_, this);
  qcWindow_->Reload();
  qcWindow_->show();
  qcWindow_->raise();
  qcWindow_->activateWindow();
}

void MainWindow::RepaintRequested() { update(); }

void MainWindow::ProgressChanged(ProgressKind kind, size_t done, size_t total) {
  ShowProgress(kind == ProgressKind::Receiving ? kReceivingProgressFormat : kStoringProgressFormat, done, total);
}

void MainWindow::ProgressEnded() { HideProgress(); }

void MainWindow::LinkSettled(bool connected) {
  if (linkObserver_) linkObserver_(connected);
}

void MainWindow::RequestPlaced(const DeviceRequest& request) {
  if (requestObserver_) requestObserver_(request);
}

// Leaves the modal loop of exec(). Program::Run() then returns, which is what ends the program, as
// closing the last window does not quit the application.
void MainWindow::Ended() { reject(); }

// The session asks the window for its timers, and the window passes the request to the bridge,
// which runs them and also answers pollTimerActive() and autoTimerActive().
void MainWindow::ArmTimer(SessionTimer timer, std::chrono::milliseconds interval) { bridge_->Arm(timer, interval); }

void MainWindow::StopTimer(SessionTimer timer) { bridge_->Stop(timer); }

// --- painting, keys, dragging ---------------------------------------------------------------

GraphInput MainWindow::ChartInput(std::vector<float>& currentCustom, std::vector<float>& compareCustom) const {
  const SampleDisplay& display = session_->display();
  // Read once and used for both curves, so the sample and the comparison are drawn against the
  // same reference.
  const CustomReference* reference = display.activeReference();
  GraphInput input;
  input.range = range_;
  input.current = ShownCurveOf(display.shownSample(), reference, currentCustom);
  input.compare = ShownCurveOf(display.comparison().sample, reference, compareCustom);
  input.showCompare = display.comparison().showCompare;
  return input;
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Storage lent to ChartInput() for the two curves; as locals of this function the vectors stay
  // alive until the graph has been painted.
  std::vector<float> currentCustom, compareCustom;
  PaintSpectrumGraph(painter, size(), ChartInput(currentCustom, compareCustom));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close box ends the program as the exit picture does, once the worker has ended.
  if (!session_->ended()) {
    // The event is refused so that the window stays open while the session ends; Ended() closes it
    // later through reject(). A close event that arrives once the session has ended goes through
    // normally.
    event->ignore();
    EndProgram();
    return;
  }
  QDialog::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F9:
      OpenQualityControl();
      event->accept();
      return;
    // QDialog would answer Escape with reject(), leaving exec() without passing through
    // EndProgram(), and Enter by clicking a default button.
    case Qt::Key_Escape:  // the window does not close on Escape
    case Qt::Key_Return:  // and Enter has no default action
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  // The close and minimise pictures take their own presses, so whatever arrives here in the
  // top band lies on the title bar.
  if (event->button() == Qt::LeftButton && event->position().y() < kDragBandPixels) {
    dragging_ = true;
    // The offset from the window's corner to the pointer stays fixed during a drag. A press at
    // (310, 212) on a window at (300, 200) stores (10, 12); moving the pointer to (410, 262) then
    // puts the window at (400, 250).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  // The button state is checked as well, so the window does not follow the pointer if the release
  // never arrived here.
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - dragOffset_);
    event->accept();
    return;
  }
  QDialog::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button leaves the drag running.
  if (dragging_ && event->button() == Qt::LeftButton) {
    dragging_ = false;
    event->accept();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

}  // namespace orvane
