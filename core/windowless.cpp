/*
 * Starts a workspace's worker and blocks the caller on the queued notifications until the
 * instrument is identified, then runs the connection sequence. The old worker is stopped and the
 * queue emptied first, so that a stale Connected cannot end the wait.
 */
#include "core/windowless.h"

#include <thread>

namespace orvane {

namespace {
constexpr std::chrono::milliseconds kRestartPause{100};
}

ConnectOutcome ConnectWithoutWindow(Workspace& workspace, WindowlessHost& host,
                                    const LinkTarget& target,
                                    std::chrono::steady_clock::time_point deadline,
                                    bool retryLostLinks) {
  workspace.Disconnect();  // a previous worker has ended, and so have its messages
  host.messages.Clear();
  workspace.Connect(target);
  for (;;) {
    // The deadline is a fixed point in time, so restarts after lost links do not extend it.
    const std::optional<DeviceMessage> message = host.messages.Next(deadline);
    if (!message) return ConnectOutcome::NoAnswer;
    if (*message == DeviceMessage::Connected) break;
    if (*message != DeviceMessage::LinkLost) continue;
    if (!retryLostLinks) return ConnectOutcome::LinkLost;
    std::this_thread::sleep_for(kRestartPause);  // do not hammer a failing instrument
    workspace.Connect(target);
  }
  if (workspace.RunConnectionSequence([&workspace] { return workspace.WaitIdle(); }) != 0) {
    return ConnectOutcome::LinkLost;
  }
  return ConnectOutcome::Connected;
}

}  // namespace orvane
