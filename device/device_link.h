// The communication worker: one thread that owns the transport, connects (TCP: one attempt
// every 100 ms; serial: up to 11 opens 500 ms apart, then again after 100 ms), identifies the
// instrument with "ssid" and then runs, one at a time, the requests placed in the slot. After
// each it keeps the result in the slot, posts CommandDone, clears busy and re-arms the poll
// timer; a failed link closes the transport, posts LinkLost and ends the worker (the owner then
// calls Start again).
//
// Hand-off rule: a request is placed only while busy is false (Submit raises busy, release).
// The worker reads it after seeing busy (acquire), writes the DeviceState and the result, and
// clears busy (release) when done; the owner reads them after it has seen busy false (acquire)
// or in the CommandDone handler.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/operator_prompt.h"
#include "device/device_request.h"
#include "device/device_state.h"
#include "device/upload_progress.h"
#include "device/window_link.h"
#include "spectral/spectral_setup.h"

namespace orvane {

// Where the instrument is; read once when a worker starts.
struct LinkTarget {
  int connectionType = 0;  // 0 serial over serialDevice, anything else TCP
  std::string serialDevice;
  std::string address;     // IPv4 dotted decimal
  int port = 16384;
  std::filesystem::path programFolder;
};

// The one-request hand-off between the owner and the worker. The request is written under the
// slot's lock (by the owner only while busy is false; by a worker taking the slot for its
// "ssid"), and read by the worker only while busy is true. The result of the last request stays
// until the next one is placed.
class CommandSlot {
 public:
  bool busy() const { return busy_.load(std::memory_order_acquire); }
  // Owner: writes the request and raises busy (release) unless busy is already set. Wakes the
  // worker.
  bool TryPlace(const DeviceRequest& request);
  // Worker, after connecting: takes the slot for its own first request whatever it holds
  // (a poll placed while the link was down is replaced).
  void Claim(const DeviceRequest& request);
  // Worker: the request it is about to run (busy is set, so nobody writes it).
  const DeviceRequest& request() const { return request_; }
  // Copies taken under the lock, for the owner at any time.
  DeviceRequest RequestCopy() const;
  DeviceResult ResultCopy() const;
  // Worker: keeps the result of the request it ran.
  void SetResult(DeviceResult result);
  // Clears busy after the results have been written, and wakes waiters.
  void Lower();
  // Wakes every waiter (stop request, worker end).
  void WakeAll();

  // Waits in slices until pred holds (the worker's idle wait).
  template <class Pred>
  void WaitUntil(Pred pred, std::chrono::milliseconds slice) {
    std::unique_lock lock(mutex_);
    while (!pred()) cv_.wait_for(lock, slice);
  }
  template <class Pred>
  bool WaitUntilFor(Pred pred, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return cv_.wait_until(lock, deadline, pred);
  }

 private:
  DeviceRequest request_;
  DeviceResult result_;
  std::atomic<bool> busy_{false};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
};

class DeviceLink {
 public:
  // state, setup and stopRequested belong to the application object and outlive the link; so
  // do the three window interfaces. Each request decodes with the set-up current when it
  // starts.
  DeviceLink(DeviceState& state, const SharedSpectralSetup& setup,
             std::atomic<bool>& stopRequested, DeviceNotifier& notifier,
             DeviceWindowRequests& window, OperatorPrompt& prompt);
  ~DeviceLink();  // stops and joins a running worker
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Starts a worker: StopRequested = 0, busy = 0. A previous worker that has posted LinkLost
  // is joined first (it is only closing down then). Call from the window's thread.
  void Start(const LinkTarget& target);
  // StopRequested = 1 and waits until the worker has ended (every wait honours it within
  // 100 ms). Safe when no worker runs.
  void Stop();

  // True from Start until the worker has ended.
  bool running() const { return running_.load(std::memory_order_acquire); }
  bool busy() const { return slot_.busy(); }
  // The request in the slot (the CommandDone handler looks at its kind).
  DeviceRequest placedRequest() const { return slot_.RequestCopy(); }
  // The result of the last request that ended, also of one that ended the worker.
  DeviceResult lastResult() const { return slot_.ResultCopy(); }

  // Places the request and raises busy. Returns false (nothing placed) when busy was set.
  bool Submit(const DeviceRequest& request);
  // Blocks until busy is false (true), or until the worker has ended with busy still set or the
  // time-out passed (false). For callers that need not serve window requests meanwhile (the
  // command-line tool, tests); the GUI waits in its own event loop on busy() and running().
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::hours(24));
  // The sink that hears copies and moves of the memory; set before Start (a worker reads it
  // when it connects).
  void SetUploadProgress(UploadProgress progress) { uploadProgress_ = std::move(progress); }
  // Hears, on the worker's thread, each attempt to open the link that failed, with its errno
  // value (not one cut short by a stop request); set before Start.
  using ConnectFailure = std::function<void(int error)>;
  void SetConnectFailure(ConnectFailure sink) { connectFailure_ = std::move(sink); }

 private:
  void Run(LinkTarget target);

  DeviceState& state_;
  const SharedSpectralSetup& setup_;
  std::atomic<bool>& stop_;
  DeviceNotifier& notifier_;
  DeviceWindowRequests& window_;
  OperatorPrompt& prompt_;
  UploadProgress uploadProgress_;
  ConnectFailure connectFailure_;
  CommandSlot slot_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace orvane
