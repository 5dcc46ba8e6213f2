// The main window and the communication worker: starting it, the notifications, the poll and
// auto-measurement timers, the connection sequence and every wait for the worker.
//
// Waiting: the window waits for the worker in a local event loop that delivers no operator
// input, checking the slot every 10 ms. The worker's requests (storing samples, message boxes,
// the poll timer) are served meanwhile, so neither side waits for the other. Everything else
// that would act on the window's own (notifications, timer ticks, in-place renames) is held
// back while a wait, a worker request or an operation on the sample data is in progress, and
// runs afterwards in arrival order.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "foundation/text_io.h"
#include "ui/artwork.h"
#include "ui/device_bridge.h"
#include "ui/main_window.h"
#include "ui/picture_button.h"

namespace orvane {

namespace {

constexpr int kBusyCheckMs = 10;
constexpr const char* kIntervalTooSmallText = "時間を1以上で指定してください。";
constexpr const char* kSerialLinkOnlyTip = "本体データのコピーと移動はシリアル接続(COM)でのみ使えます。";

bool IsOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// While the window waits for the worker, the operator's input to the window is set aside,
// except on the exit and close pictures: a calibration read from an instrument that stopped
// answering takes minutes (one time-out per address and try), and the operator must still be
// able to end the program. Message boxes and dialogs opened meanwhile are windows of their
// own and get their input as usual.
class WaitInputFilter : public QObject {
 public:
  WaitInputFilter(QWidget* window, std::initializer_list<QWidget*> passing)
      : window_(window), passing_(passing) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsOperatorInput(event->type()) || !receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget != window_ && !window_->isAncestorOf(widget)) return false;
    for (QWidget* passing : passing_) {
      if (widget == passing) return false;
    }
    return true;
  }

 private:
  QWidget* window_;
  std::vector<QWidget*> passing_;
};

}  // namespace

CORVANEDlg::BlockScope::BlockScope(CORVANEDlg& window) : window_(window) {
  ++window_.m_blockDepth;
}

CORVANEDlg::BlockScope::~BlockScope() {
  if (--window_.m_blockDepth == 0) window_.ScheduleDrain();
}

void CORVANEDlg::RunWhenFree(std::function<void()> action) {
  m_deferred.push_back(std::move(action));
  Drain();
}

void CORVANEDlg::ScheduleDrain() {
  if (m_deferred.empty() || m_drainScheduled) return;
  m_drainScheduled = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_drainScheduled = false;
        Drain();
      },
      Qt::QueuedConnection);
}

void CORVANEDlg::Drain() {
  if (m_blockDepth > 0 || m_draining) return;
  m_draining = true;
  while (!m_deferred.empty() && m_blockDepth == 0) {
    std::function<void()> action = std::move(m_deferred.front());
    m_deferred.pop_front();
    action();
  }
  m_draining = false;
}

void CORVANEDlg::ServeWorkerRequest(std::function<void()> request, bool touchesSamples) {
  if (touchesSamples && m_sampleDataUse > 0) {
    // The operator's rename, delete or export is working on the sample data (it may be in a
    // message box); the store waits until it has finished.
    m_deferredRequests.push_back(std::move(request));
    return;
  }
  BlockScope block(*this);
  request();
}

CORVANEDlg::SampleDataScope::SampleDataScope(CORVANEDlg& window)
    : window_(window), block_(window) {
  ++window_.m_sampleDataUse;
}

CORVANEDlg::SampleDataScope::~SampleDataScope() {
  if (--window_.m_sampleDataUse == 0) {
    while (!window_.m_deferredRequests.empty()) {
      std::function<void()> request = std::move(window_.m_deferredRequests.front());
      window_.m_deferredRequests.pop_front();
      request();
    }
  }
}

void CORVANEDlg::WaitFor(const std::function<bool()>& done) {
  if (done()) return;
  BlockScope block(*this);
  QEventLoop loop;
  QTimer check;
  check.setInterval(kBusyCheckMs);
  // A wait that starts inside the delivery of a posted event does not see the events that
  // were already queued behind it until something new is posted; waking the dispatcher on
  // every check delivers them (the worker's requests among them).
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) {
      loop.quit();
    } else if (dispatcher) {
      dispatcher->wakeUp();
    }
  });
  check.start();
  if (dispatcher) dispatcher->wakeUp();
  WaitInputFilter filter(this, {m_controls.at(IDC_EXIT_PICTURE), m_controls.at(IDC_CLOSE_PICTURE)});
  qApp->installEventFilter(&filter);
  loop.exec();
  qApp->removeEventFilter(&filter);
}

bool CORVANEDlg::WaitWhileBusy() {
  Workspace& workspace = *m_workspace;
  WaitFor([&workspace] { return !workspace.busy() || !workspace.running(); });
  return !workspace.busy() && workspace.running();
}

bool CORVANEDlg::WaitIdleStopPoll() {
  const bool idle = WaitWhileBusy();
  m_pollTimer.stop();
  return idle;
}

void CORVANEDlg::Submit(const DeviceRequest& request) {
  if (m_requestObserver) m_requestObserver(request);
  m_workspace->Submit(request);
}

void CORVANEDlg::StartWorker() {
  m_connected = false;
  m_workspace->Connect(LinkTargetOf(m_app));
}

void CORVANEDlg::EnableDeviceControls(bool on) {
  for (int number : {kWhiteButton, kDarkButton, kMeasureButton}) {
    m_pictureButtons[number]->ShowDisabledPicture(!on);
  }
  constexpr int kDeviceControls[] = {IDC_WHITE_SAVE_AS,       IDC_DARK_SAVE_AS,
                                     IDC_AUTO_MEASURE,        IDC_CLEAR_DEVICE_MEMORY,
                                     IDC_SET_CLOCK,           IDC_COPY_DEVICE_DATA,
                                     IDC_MOVE_DEVICE_DATA};
  // A control that loses its focus by being disabled would hand it on to the next one in the
  // tab order, often a read-only result field, which then shows its value selected: the
  // window keeps the focus instead.
  if (!on) {
    for (int id : kDeviceControls) {
      if (m_controls[id]->hasFocus()) setFocus(Qt::OtherFocusReason);
    }
  }
  for (int id : {IDC_WHITE_SAVE_AS, IDC_DARK_SAVE_AS, IDC_AUTO_MEASURE, IDC_CLEAR_DEVICE_MEMORY,
                 IDC_SET_CLOCK}) {
    m_controls[id]->setEnabled(on);
  }
  // Copying and moving the device memory are offered over the serial link only.
  const bool serial = m_app.ConnectionType == 0;
  for (int id : {IDC_COPY_DEVICE_DATA, IDC_MOVE_DEVICE_DATA}) {
    m_controls[id]->setEnabled(on && serial);
    m_controls[id]->setToolTip(serial ? QString() : QString::fromUtf8(kSerialLinkOnlyTip));
  }
}

void CORVANEDlg::SetStatusPicture(bool connected) {
  m_statusPicture->setPixmap(DrawPicture(
      connected ? kPicStatusConnected : kPicStatusDisconnected, m_statusPicture->size()));
}

void CORVANEDlg::OnDeviceMessage(DeviceMessage message) {
  RunWhenFree([this, message] {
    switch (message) {
      case DeviceMessage::LinkLost: OnLinkLost(); break;
      case DeviceMessage::CommandDone: OnCommandDone(); break;
      case DeviceMessage::Connected: OnConnected(); break;
    }
  });
}

void CORVANEDlg::OnLinkLost() {
  m_connected = false;
  SetStatusPicture(false);
  ShowMemoryCount(false);
  HideProgress();
  EnableDeviceControls(false);
  // The poll timer keeps running; the new worker takes the slot over once it has connected.
  StartWorker();
  if (m_linkObserver) m_linkObserver(false);
}

void CORVANEDlg::OnConnected() {
  m_connected = true;
  SetStatusPicture(true);
  EnableDeviceControls(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int result = m_workspace->RunConnectionSequence([this] { return WaitWhileBusy(); });
  QApplication::restoreOverrideCursor();
  if (result == 0) {
    ShowMemoryCount(true);
    ++m_connectionSequences;
    m_pollTimer.start();
  }
  if (m_linkObserver) m_linkObserver(true);
}

void CORVANEDlg::OnCommandDone() {
  // The count is read only while the slot is idle: a command placed since then may be
  // writing it.
  if (m_connected && !m_workspace->busy()) ShowMemoryCount(true);
  // After the periodic "dcnt" nothing changes, so the poll does not repaint every 800 ms.
  if (!PlanFor(m_workspace->placedRequest().kind).repaints) return;
  EnableDeviceControls(true);
  update();
}

void CORVANEDlg::OnPollTick() {
  if (m_blockDepth > 0 || m_draining) {
    // One held-back tick is enough; further ticks of the same wait add nothing.
    if (!m_pollTickPending) {
      m_pollTickPending = true;
      RunWhenFree([this] {
        m_pollTickPending = false;
        HandlePollTick();
      });
    }
    return;
  }
  HandlePollTick();
}

void CORVANEDlg::HandlePollTick() {
  if (!m_workspace->busy()) Submit({RequestKind::Poll});
}

void CORVANEDlg::OnAutoTick() {
  if (m_blockDepth > 0 || m_draining) {
    if (!m_autoTickPending) {
      m_autoTickPending = true;
      RunWhenFree([this] {
        m_autoTickPending = false;
        HandleAutoTick();
      });
    }
    return;
  }
  HandleAutoTick();
}

void CORVANEDlg::HandleAutoTick() {
  // While the link is down the ticks do nothing; measuring resumes when it is up again.
  if (!m_connected) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::Measure});
}

void CORVANEDlg::OnAutoMeasureClicked() {
  if (!m_autoMeasureCheck->isChecked()) {
    m_autoTimer.stop();
    return;
  }
  const long seconds = ParseLongPrefix(m_intervalEdit->text().toStdString());
  if (seconds <= 0) {
    m_prompt->Ask(kIntervalTooSmallText, PromptButtons::Ok);
    m_autoMeasureCheck->setChecked(false);
    return;
  }
  if (WaitIdleStopPoll()) Submit({RequestKind::Measure});
  m_autoTimer.start(static_cast<int>(std::min<long>(seconds, 2000000) * 1000));
}

void CORVANEDlg::PlaceMeasurement(RequestKind kind) {
  EnableDeviceControls(false);
  if (!WaitIdleStopPoll()) return;
  Submit({kind});
}

void CORVANEDlg::OnMeasure() { PlaceMeasurement(RequestKind::Measure); }
void CORVANEDlg::OnWhiteMeasure() { PlaceMeasurement(RequestKind::MeasureWhite); }
void CORVANEDlg::OnDarkMeasure() { PlaceMeasurement(RequestKind::MeasureDark); }

bool CORVANEDlg::PictureButtonActive(int number) const {
  switch (number) {
    case kDarkButton:
    case kWhiteButton:
    case kMeasureButton:
      return m_connected && !m_workspace->busy();
    default:
      return true;
  }
}

void CORVANEDlg::EndProgram() {
  // The exit and close pictures stay usable while the window waits, also for this wait.
  if (m_ending) return;
  m_ending = true;
  if (m_connected) {
    Workspace& workspace = *m_workspace;
    workspace.RequestStop();
    WaitFor([&workspace] { return !workspace.running(); });
    workspace.Disconnect();
  }
  reject();
}

}  // namespace orvane
