/*
 * Carries calls between the worker and the window's event loop. Upload progress, messages and
 * repaints are queued and return at once, while RunOnOwner, and Ask built on it, blocks the worker
 * until the window has run the task. The window must therefore keep serving requests while it
 * waits for the worker, as StopWorker does through WaitFor.
 */
#include "ui/device_bridge.h"

#include <QThread>
#include <future>

#include "core/app_context.h"
#include "store/store_sample.h"
#include "ui/main_window.h"

namespace orvane {

namespace {
constexpr const char* kReceivingProgressFormat = "受信 %1 / %2 バイト";
constexpr const char* kStoringProgressFormat = "保存 %1 / %2 件";
}

void DeviceBridge::UploadProgressed(size_t received, size_t expected) {
  // Queued only when the thousandth moves: a long upload arrives in thousands of pieces.
  const int step = expected ? static_cast<int>(received * 1000 / expected) : 1000;
  // With 100000 bytes expected, 2000 and 2050 received both give step 20, so the second is
  // dropped. The last piece passes regardless.
  if (step == lastProgressStep_ && received < expected) return;
  lastProgressStep_ = step;
  QMetaObject::invokeMethod(
      &window_,
      [window = &window_, received, expected] {
        window->ShowProgress(kReceivingProgressFormat, received, expected);
      },
      Qt::QueuedConnection);
}

void DeviceBridge::StoreProgressed(size_t done, size_t total) {
  window_.ShowProgress(kStoringProgressFormat, done, total);
  if (done >= total) window_.HideProgress();
}

void DeviceBridge::StopWorker(Workspace& workspace) {
  if (workspace.running()) {
    workspace.RequestStop();
    // A plain join here could deadlock: the worker may be blocked in RunOnOwner, waiting for this
    // thread.
    window_.WaitFor([&workspace] { return !workspace.running(); });
  }
  workspace.Disconnect();
}

void DeviceBridge::Post(DeviceMessage message) {
  // Queued calls from one thread to one receiver are delivered in the order they were made.
  QMetaObject::invokeMethod(
      &window_, [window = &window_, message] { window->OnDeviceMessage(message); },
      Qt::QueuedConnection);
}

void DeviceBridge::RunOnOwner(const std::function<void()>& task, bool touchesSamples) {
  // Queueing to its own thread and then waiting would block forever, so the task runs directly.
  if (QThread::currentThread() == window_.thread()) {
    window_.ServeWorkerRequest(task, touchesSamples);
    return;
  }
  // Shared ownership keeps the promise alive until set_value has returned, even if the woken
  // worker leaves first. The task can go by reference because its caller waits until it has run.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  QMetaObject::invokeMethod(
      &window_,
      [window = &window_, &task, done, touchesSamples]() mutable {
        window->ServeWorkerRequest(
            [&task, done] {
              task();
              done->set_value();
            },
            touchesSamples);
      },
      Qt::QueuedConnection);
  finished.wait();
}

void DeviceBridge::RepaintRequested() {
  QMetaObject::invokeMethod(&window_, [window = &window_] { window->update(); },
                            Qt::QueuedConnection);
}

void DeviceBridge::PollRearmed() { window_.m_pollTimer.start(); }

PromptAnswer DeviceBridge::Ask(std::string_view text, PromptButtons buttons) {
  PromptAnswer answer = PromptAnswer::Cancel;
  const std::string copy(text);
  RunOnOwner([&] { answer = window_.m_prompt->Ask(copy, buttons); }, false);
  return answer;
}

}  // namespace orvane
