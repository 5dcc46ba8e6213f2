// A workspace without a window, and the simulator it talks to: a host that queues the worker's
// messages, a prompt that answers OK unless scripted. Shared by the worker, timing and soak tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/windowless.h"
#include "device/device.h"
#include "store/store.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"

namespace orvane::testing {

constexpr auto kConnectWait = std::chrono::seconds(20);

struct WorkerRig {
  using StoredCallback = std::function<void(SampleFolder, const std::string&, const SampleRecord&)>;

  explicit WorkerRig(LinkKind kind, StoredCallback onStored = {})
      : kind(kind),
        workspace(folder.path(), host, prompt),
        state(workspace.device()),
        lists(workspace.library()) {
    host.onStored = std::move(onStored);
  }
  ~WorkerRig() { workspace.Disconnect(); }

  ::testing::AssertionResult StartSim(const std::vector<std::string>& extra = {}) {
    sim = std::make_unique<SimProcess>(folder.path(), extra);
    if (!sim->ready()) return ::testing::AssertionFailure() << "orvane-sim did not start";
    return ::testing::AssertionSuccess();
  }

  LinkTarget Target() const {
    LinkTarget target;
    target.connectionType = kind == LinkKind::Tcp ? 1 : 0;
    target.address = "127.0.0.1";
    target.port = sim->port();
    target.serialDevice = sim->linkPath();
    return target;
  }

  // Starts a worker and, once it is connected, runs the connection sequence, as the window
  // does at start and after every lost link.
  ::testing::AssertionResult Connect() {
    switch (ConnectWithoutWindow(workspace, host, Target(),
                                 std::chrono::steady_clock::now() + kConnectWait, false)) {
      case ConnectOutcome::Connected: return ::testing::AssertionSuccess();
      case ConnectOutcome::NoAnswer: return ::testing::AssertionFailure() << "not connected";
      case ConnectOutcome::LinkLost: break;
    }
    return ::testing::AssertionFailure() << "link lost before or during the connection sequence";
  }

  // Places a request once the slot is idle and waits for its result; last keeps it.
  DeviceResult& Request(const DeviceRequest& request) {
    last = workspace.Run(request);
    return last;
  }
  // True when the request kept the link.
  bool Run(RequestKind kind, std::filesystem::path saveAs = {}) {
    return Request({kind, std::move(saveAs)}).linkKept();
  }

  std::filesystem::path DataBase() const { return SampleFolderPath(folder.path(), SampleFolder::DataBase); }
  std::filesystem::path BackUp() const { return SampleFolderPath(folder.path(), SampleFolder::BackUp); }

  LinkKind kind;
  TempFolder folder;
  ScriptedPrompt prompt;
  WindowlessHost host;
  Workspace workspace;
  const DeviceState& state;
  const SampleLibrary& lists;
  DeviceResult last;
  std::unique_ptr<SimProcess> sim;
};

}  // namespace orvane::testing
