// A window without a display around one DeviceLink, and the simulator it talks to: the store, a
// prompt that answers OK, a message queue. Shared by the worker tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/direct_window.h"
#include "store/store.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"

namespace orvane::testing {

constexpr auto kConnectWait = std::chrono::seconds(20);

struct WorkerRig {
  explicit WorkerRig(LinkKind kind, DirectStoreWindow::StoredCallback onStored = {})
      : kind(kind),
        store{folder.path(), setup, lists, current},
        window(store, std::move(onStored)),
        link(state, stop, notifier, window, prompt) {
    state.uploadCopy = true;
  }
  ~WorkerRig() { link.Stop(); }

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
    target.programFolder = folder.path();
    return target;
  }

  // Starts a worker and, once it is connected, runs the connection sequence, as the window
  // does at start and after every lost link.
  ::testing::AssertionResult Connect() {
    link.Stop();  // the previous worker has ended, and so have its messages
    notifier.Clear();
    link.Start(Target());
    const auto deadline = std::chrono::steady_clock::now() + kConnectWait;
    for (;;) {
      const std::optional<DeviceMessage> message = notifier.Next(deadline);
      if (!message) return ::testing::AssertionFailure() << "not connected";
      if (*message == DeviceMessage::LinkLost) {
        return ::testing::AssertionFailure() << "link lost before it was identified";
      }
      if (*message == DeviceMessage::Connected) break;
    }
    if (RunConnectionSequence(link, state, folder.path(), setup,
                              [this] { return link.WaitIdle(); }) != 0) {
      return ::testing::AssertionFailure() << "connection sequence ended by a lost link";
    }
    return ::testing::AssertionSuccess();
  }

  // Places a command once the slot is idle and waits for it; false when the link was lost.
  bool Run(const char* text) {
    EXPECT_TRUE(link.WaitIdle());
    link.PlaceCommand(text);
    return link.WaitIdle();
  }

  std::filesystem::path DataBase() const { return folder.path() / kDataBaseFolder; }
  std::filesystem::path BackUp() const { return folder.path() / kBackUpFolder; }

  LinkKind kind;
  TempFolder folder;
  DeviceState state;
  SpectralSetup setup;
  SampleLists lists;
  SampleRecord current;
  StoreContext store;
  DirectStoreWindow window;
  RecordingPrompt prompt;
  QueuedNotifier notifier;
  std::atomic<bool> stop{false};
  DeviceLink link;
  std::unique_ptr<SimProcess> sim;
};

}  // namespace orvane::testing
