// The owner side of the worker without a GUI (orvane-cli, tests, benchmarks): notifications
// kept in a queue the caller waits on, and a prompt that answers by itself. The store side is
// the workspace's (core/windowless.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "foundation/operator_prompt.h"
#include "device/window_link.h"

namespace orvane {

class QueuedNotifier : public DeviceNotifier {
 public:
  void Post(DeviceMessage message) override;
  // The oldest queued message, waiting until the deadline; nullopt when none came.
  std::optional<DeviceMessage> Next(std::chrono::steady_clock::time_point deadline);
  // Drops queued messages up to and including the first of the kind; true when it came
  // before the deadline.
  bool WaitFor(DeviceMessage message, std::chrono::steady_clock::time_point deadline);
  // True when the kind is queued (nothing is removed).
  bool Contains(DeviceMessage message);
  void Clear();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<DeviceMessage> queue_;
};

// Answers every question with OK / Yes and passes each text on (orvane-cli prints it).
class EchoingPrompt : public OperatorPrompt {
 public:
  explicit EchoingPrompt(std::function<void(std::string_view)> onShown) : onShown_(std::move(onShown)) {}
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override;

 private:
  std::function<void(std::string_view)> onShown_;
};

}  // namespace orvane
