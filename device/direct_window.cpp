/*
 * Passes device messages between threads through a mutex-guarded queue: posting appends and wakes
 * the waiters, which take messages off the front in arrival order. The prompt beside it shares no
 * state with the queue.
 */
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
  // The queue is tested before the deadline counts, so a message already waiting is returned even
  // when the deadline has passed.
  if (!cv_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return std::nullopt;
  DeviceMessage message = queue_.front();
  queue_.pop_front();
  return message;
}

bool QueuedNotifier::WaitFor(DeviceMessage message,
                             std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // One absolute deadline bounds the whole search; messages of other kinds don't extend it.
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

PromptAnswer EchoingPrompt::Ask(std::string_view text, PromptButtons buttons) {
  onShown_(text);
  return GoAheadAnswer(buttons);
}

}  // namespace orvane
