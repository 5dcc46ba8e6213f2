#include "device/direct_window.h"


namespace orvane {

void QueuedNotifier::Post(DeviceMessage message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(message);
  }
  cv_.notify_all();
}

std::optional<DeviceMessage> QueuedNotifier::Next(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return std::nullopt;
  DeviceMessage message = queue_.front();
  queue_.pop_front();
  return message;
}

bool QueuedNotifier::WaitFor(DeviceMessage message,
                             std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    std::optional<DeviceMessage> next = Next(deadline);
    if (!next) return false;
    if (*next == message) return true;
  }
}

bool QueuedNotifier::Contains(DeviceMessage message) {
  std::lock_guard lock(mutex_);
  for (DeviceMessage m : queue_) {
    if (m == message) return true;
  }
  return false;
}

void QueuedNotifier::Clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

PromptAnswer RecordingPrompt::Ask(std::string_view text, PromptButtons buttons) {
  PromptAnswer answer = PromptAnswer::Ok;
  {
    std::lock_guard lock(mutex_);
    shown_.emplace_back(text);
    if (buttons == PromptButtons::YesNo) answer = PromptAnswer::Yes;
    if (buttons == PromptButtons::OkCancel) answer = okCancelAnswer_;
  }
  if (onShown_) onShown_(text);
  return answer;
}

std::vector<std::string> RecordingPrompt::Shown() {
  std::lock_guard lock(mutex_);
  return shown_;
}

void RecordingPrompt::AnswerOkCancelWith(PromptAnswer answer) {
  std::lock_guard lock(mutex_);
  okCancelAnswer_ = answer;
}

}  // namespace orvane
