// The main window: construction, initialisation, painting, keys and dragging.
#include "ui/main_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "core/app_context.h"
#include "foundation/text_io.h"
#include "spectral/reflectance.h"
#include "device/connection_sequence.h"
#include "ui/artwork.h"
#include "ui/device_bridge.h"
#include "ui/export_dialog.h"
#include "ui/qpainter_canvas.h"
#include "ui/qt_operator_prompt.h"
#include "ui/sample_list.h"
#include "ui/window_library_observer.h"

namespace orvane {

namespace {

// A press in this many top pixels (outside the close and minimise pictures) drags the window.
constexpr int kDragBandPixels = 25;

}  // namespace

CORVANEDlg::CORVANEDlg(AppContext& app, OperatorPrompt* prompt, WindowDialogs* dialogs,
                       QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_bridge(std::make_unique<DeviceBridge>(*this)),
      m_workspace(std::make_unique<Workspace>(app.ProgramFolder, *m_bridge, *m_bridge)),
      m_currentSample(m_workspace->currentSample()),
      m_compare(m_workspace->compare()),
      m_lists(m_workspace->library()),
      m_customReference(m_workspace->customReference()) {
  if (!prompt) {
    m_ownPrompt = std::make_unique<QtOperatorPrompt>(this);
    prompt = m_ownPrompt.get();
  }
  if (!dialogs) {
    m_ownDialogs = std::make_unique<QtWindowDialogs>(this);
    dialogs = m_ownDialogs.get();
  }
  m_prompt = prompt;
  m_dialogs = dialogs;
  m_runExportDialog = [this](bool useCustomReference) {
    return RunExportDialog(useCustomReference);
  };
  m_libraryObserver = std::make_unique<WindowLibraryObserver>(*this);
  m_lists.observers.push_back(m_libraryObserver.get());

  BuildControls();
  FillAxisCombos();
  ConnectHandlers();
  m_pollTimer.setInterval(800);
  m_pollTimer.setTimerType(Qt::CoarseTimer);
  connect(&m_pollTimer, &QTimer::timeout, this, &CORVANEDlg::OnPollTick);
  connect(&m_autoTimer, &QTimer::timeout, this, &CORVANEDlg::OnAutoTick);
}

CORVANEDlg::~CORVANEDlg() {
  // The worker may still be connecting (the platform close does not wait for it); it must
  // not outlive the window whose requests it makes.
  m_bridge->StopWorker(*m_workspace);
  // The controls outlive this part of the window while QWidget deletes them.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

bool CORVANEDlg::Initialize() {
  if (m_initialized) return m_initOk;
  m_initialized = true;

  const QIcon icon = ApplicationIcon();
  setWindowIcon(icon);
  ApplyRoundedOutline();
  setWindowTitle(QStringLiteral("KELTIS@ORVANE"));
  m_currentSample.bandReflectance = {};

  m_workspace->LoadSpectralSetup();

  if (!m_dialogs->ChooseConnection(m_app, this)) return false;

  StartWorker();

  m_tolerance = ReadTolerance(m_app.DataFolder);
  m_difference.tolerance->setText(QString::fromStdString(FormatC("%.2f", m_tolerance)));
  LoadSampleFolders();
  RestoreCustomReference();
  RestoreCompareSample();
  FillAxisCombos();
  EnableDeviceControls(false);
  m_initOk = true;
  return true;
}

int CORVANEDlg::exec() {
  if (!Initialize()) return QDialog::Rejected;
  return QDialog::exec();
}

QWidget* CORVANEDlg::Control(int id) const {
  auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

GraphInput CORVANEDlg::ChartInput(std::vector<float>& currentCustom, std::vector<float>& compareCustom) const {
  const CustomReference* reference = m_useCustomReference ? &m_customReference : nullptr;
  GraphInput input;
  input.range = {m_vertMax, m_vertMin, static_cast<double>(m_waveMax),
                 static_cast<double>(m_waveMin)};
  input.current = ShownCurveOf(m_currentSample, reference, currentCustom);
  input.compare = ShownCurveOf(m_compare.sample, reference, compareCustom);
  input.showCompare = m_compare.showCompare;
  return input;
}

void CORVANEDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  std::vector<float> currentCustom, compareCustom;
  PaintSpectrumGraph(painter, size(), ChartInput(currentCustom, compareCustom));
}

void CORVANEDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:  // the window does not close on Escape
    case Qt::Key_Return:  // and Enter has no default action
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CORVANEDlg::mousePressEvent(QMouseEvent* event) {
  // The close and minimise pictures take their own presses, so whatever arrives here in the
  // top band lies on the title bar.
  if (event->button() == Qt::LeftButton && event->position().y() < kDragBandPixels) {
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

void CORVANEDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
    return;
  }
  QDialog::mouseMoveEvent(event);
}

void CORVANEDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging && event->button() == Qt::LeftButton) {
    m_dragging = false;
    event->accept();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

}  // namespace orvane
