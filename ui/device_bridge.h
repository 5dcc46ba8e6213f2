// The window's side of its workspace: the worker's notifications are queued to the window's
// thread in posting order, and its synchronous requests (storing received samples, message
// boxes, re-arming the poll timer) run on the window's thread while the worker waits for their
// result. The window serves them also while it waits for the worker itself.
#pragma once

#include <functional>
#include <memory>

#include "core/workspace.h"
#include "foundation/operator_prompt.h"

namespace orvane {

class CORVANEDlg;

class DeviceBridge : public WorkspaceHost, public OperatorPrompt {
 public:
  explicit DeviceBridge(CORVANEDlg& window) : window_(window) {}

  // Stops a running worker, serving its requests until it has ended.
  void StopWorker(Workspace& workspace);

  // Worker thread side.
  void Post(DeviceMessage message) override;
  void RunOnOwner(const std::function<void()>& task, bool touchesSamples) override;
  void UploadProgressed(size_t received, size_t expected) override;
  void RepaintRequested() override;
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override;
  // Window thread side.
  void PollRearmed() override;
  void StoreProgressed(size_t done, size_t total) override;

 private:
  CORVANEDlg& window_;
  int lastProgressStep_ = -1;  // worker thread only
};

}  // namespace orvane
