// A workspace's owner without a window (orvane-cli, tests, benchmarks): the worker's
// notifications are queued for the caller to wait on; the worker stores received records and
// calls the callbacks on its own thread while the caller waits for the slot.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "core/workspace.h"
#include "device/direct_window.h"

namespace orvane {

class WindowlessHost : public WorkspaceHost {
 public:
  void Post(DeviceMessage message) override { messages.Post(message); }
  void UploadProgressed(size_t received, size_t expected) override {
    if (onUpload) onUpload(received, expected);
  }
  void RepaintRequested() override { ++repaints; }
  void SlotIdle() override { ++pollRearms; }
  void StoreProgressed(size_t done, size_t total) override {
    if (onStoreProgress) onStoreProgress(done, total);
  }
  void SampleStored(SampleFolder folder, const std::string& fileName, int,
                    const SampleRecord& sample) override {
    if (onStored) onStored(folder, fileName, sample);
  }

  QueuedNotifier messages;
  // Set before the worker starts; called on the worker's thread.
  std::function<void(SampleFolder, const std::string&, const SampleRecord&)> onStored;
  std::function<void(size_t, size_t)> onUpload;
  std::function<void(size_t, size_t)> onStoreProgress;
  // Counted by the worker, also after the slot has fallen idle (the poll is re-armed last).
  std::atomic<int> repaints{0};
  std::atomic<int> pollRearms{0};
};

enum class ConnectOutcome {
  Connected,     // identified, and the connection sequence ran to its end
  NoAnswer,      // no instrument identified itself before the deadline
  LinkLost,      // the link was lost before or during the connection sequence
};

// Starts the worker, waits until it has identified the instrument and runs the connection
// sequence, as the window does at start. retryLostLinks: a link lost before it was identified is
// started again 100 ms later until the deadline (an instrument being switched on).
ConnectOutcome ConnectWithoutWindow(Workspace& workspace, WindowlessHost& host,
                                    const LinkTarget& target,
                                    std::chrono::steady_clock::time_point deadline,
                                    bool retryLostLinks);

}  // namespace orvane
