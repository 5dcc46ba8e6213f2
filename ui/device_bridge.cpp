#include "ui/device_bridge.h"

#include <QThread>
#include <future>

#include "core/app_context.h"
#include "store/store_sample.h"
#include "ui/main_window.h"

namespace orvane {

namespace {
constexpr const char* kReceivingProgressFormat = "受信 %1 / %2 バイト";
}

DeviceBridge::DeviceBridge(CORVANEDlg& window) : window_(window) {
  link_ = std::make_unique<DeviceLink>(window.m_app.Device, window.m_app.StopRequested, *this,
                                       *this, *this);
  // Queued only when the thousandth moves: a long upload arrives in thousands of pieces.
  link_->SetUploadProgress([this](size_t received, size_t expected) {
    const int step = expected ? static_cast<int>(received * 1000 / expected) : 1000;
    if (step == lastProgressStep_ && received < expected) return;
    lastProgressStep_ = step;
    QMetaObject::invokeMethod(
        &window_,
        [window = &window_, received, expected] {
          window->ShowProgress(kReceivingProgressFormat, received, expected);
        },
        Qt::QueuedConnection);
  });
}

DeviceBridge::~DeviceBridge() { StopWorker(); }

void DeviceBridge::StopWorker() {
  if (link_->running()) {
    window_.m_app.StopRequested = true;
    window_.WaitFor([this] { return !link_->running(); });
  }
  link_->Stop();
}

void DeviceBridge::Post(DeviceMessage message) {
  // Queued calls from one thread to one receiver are delivered in the order they were made.
  QMetaObject::invokeMethod(
      &window_, [window = &window_, message] { window->OnDeviceMessage(message); },
      Qt::QueuedConnection);
}

void DeviceBridge::RunOnWindowThread(std::function<void()> task, bool touchesSamples) {
  if (QThread::currentThread() == window_.thread()) {
    window_.ServeWorkerRequest(std::move(task), touchesSamples);
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  QMetaObject::invokeMethod(
      &window_,
      [window = &window_, task = std::move(task), done, touchesSamples]() mutable {
        window->ServeWorkerRequest(
            [task = std::move(task), done] {
              task();
              done->set_value();
            },
            touchesSamples);
      },
      Qt::QueuedConnection);
  finished.wait();
}

std::vector<std::string> DeviceBridge::StoreReceivedRecords(
    const std::vector<SampleRecord>& records, SampleFolder folder) {
  std::vector<std::string> failed;
  RunOnWindowThread([&] { failed = window_.StoreRecords(records, FolderName(folder)); }, true);
  return failed;
}

void DeviceBridge::Invalidate() {
  QMetaObject::invokeMethod(&window_, [window = &window_] { window->update(); },
                            Qt::QueuedConnection);
}

void DeviceBridge::ArmPollTimer() {
  RunOnWindowThread([this] { window_.m_pollTimer.start(); }, false);
}

PromptAnswer DeviceBridge::Ask(std::string_view text, PromptButtons buttons) {
  PromptAnswer answer = PromptAnswer::Cancel;
  const std::string copy(text);
  RunOnWindowThread([&] { answer = window_.m_prompt->Ask(copy, buttons); }, false);
  return answer;
}

}  // namespace orvane
