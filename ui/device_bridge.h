// The Qt side of the communication worker: its notifications are queued to the window's
// thread in posting order, and its synchronous requests (storing received samples, message
// boxes, repaint, re-arming the poll timer) run on the window's thread while the worker waits
// for their result. The window serves them also while it waits for the worker itself.
#pragma once

#include <functional>
#include <memory>

#include "foundation/operator_prompt.h"
#include "device/device_link.h"
#include "device/window_link.h"

namespace orvane {

class CORVANEDlg;

class DeviceBridge : public DeviceNotifier, public DeviceWindowRequests, public OperatorPrompt {
 public:
  explicit DeviceBridge(CORVANEDlg& window);
  ~DeviceBridge() override;

  DeviceLink& link() { return *link_; }
  // Stops a running worker, serving its requests until it has ended.
  void StopWorker();

  // Worker thread side.
  void Post(DeviceMessage message) override;
  std::vector<std::string> StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                                SampleFolder folder) override;
  void Invalidate() override;
  void ArmPollTimer() override;
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override;

 private:
  // Runs task on the window's thread and waits for it (directly when already there).
  void RunOnWindowThread(std::function<void()> task, bool touchesSamples);

  CORVANEDlg& window_;
  std::unique_ptr<DeviceLink> link_;
  int lastProgressStep_ = -1;  // worker thread only
};

}  // namespace orvane
