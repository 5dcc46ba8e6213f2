#include "device/device_link.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "device/command_engine.h"
#include "device/transport/transport.h"

namespace orvane {
namespace {

constexpr std::chrono::milliseconds kConnectRetryPause{100};
constexpr std::chrono::milliseconds kTcpConnectWait{500};
// One serial open is up to this many attempts this far apart (about 5 s), so a missing port is
// not probed ten times a second.
constexpr int kSerialOpenAttempts = 11;
constexpr std::chrono::milliseconds kSerialOpenPause{500};

// One step below normal priority, like the window's other background work.
void LowerThreadPriority() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 1);
}

}  // namespace

bool CommandSlot::TryPlace(const DeviceRequest& request) {
  {
    // Test and write share one lock, so of two callers that both saw the slot idle only one places
    // its request. The relaxed load suffices because the mutex already orders it.
    std::lock_guard lock(mutex_);
    if (busy_.load(std::memory_order_relaxed)) return false;
    request_ = request;
    busy_.store(true, std::memory_order_release);
  }
  cv_.notify_all();
  return true;
}

void CommandSlot::Claim(const DeviceRequest& request) {
  {
    std::lock_guard lock(mutex_);
    request_ = request;
    busy_.store(true, std::memory_order_release);
  }
  cv_.notify_all();
}

DeviceRequest CommandSlot::RequestCopy() const {
  std::lock_guard lock(mutex_);
  return request_;
}

DeviceResult CommandSlot::ResultCopy() const {
  std::lock_guard lock(mutex_);
  return result_;
}

void CommandSlot::SetResult(DeviceResult result) {
  std::lock_guard lock(mutex_);
  result_ = std::move(result);
}

void CommandSlot::Lower() {
  {
    std::lock_guard lock(mutex_);
    busy_.store(false, std::memory_order_release);
  }
  cv_.notify_all();
}

// The stop and running flags change outside the mutex. Taking the lock once lets a waiter that has
// just tested its predicate reach its wait before the notify; otherwise the wake-up could fall in
// between and be lost.
void CommandSlot::WakeAll() {
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

DeviceLink::DeviceLink(DeviceState& state, const SharedSpectralSetup& setup,
                       std::atomic<bool>& stopRequested, DeviceNotifier& notifier,
                       DeviceWindowRequests& window, OperatorPrompt& prompt)
    : state_(state),
      setup_(setup),
      stop_(stopRequested),
      notifier_(notifier),
      window_(window),
      prompt_(prompt) {}

DeviceLink::~DeviceLink() { Stop(); }

void DeviceLink::Start(const LinkTarget& target) {
  // A worker that reported its lost link has ended its run and only has to return: the new
  // worker joins it, so that the owner never waits for a worker's thread.
  std::thread previous = std::move(thread_);
  stop_.store(false, std::memory_order_release);
  slot_.Lower();
  running_.store(true, std::memory_order_release);
  thread_ = std::thread([this, target, previous = std::move(previous)]() mutable {
    if (previous.joinable()) previous.join();
    Run(target);
  });
}

void DeviceLink::Stop() {
  stop_.store(true, std::memory_order_release);
  slot_.WakeAll();
  if (thread_.joinable()) thread_.join();
}

bool DeviceLink::Submit(const DeviceRequest& request) { return slot_.TryPlace(request); }

bool DeviceLink::WaitIdle(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  return slot_.WaitUntilFor([this] { return !slot_.busy() || !running(); }, deadline) &&
         !slot_.busy();
}

void DeviceLink::Run(LinkTarget target) {
  LowerThreadPriority();
  auto stopped = [this] { return stop_.load(std::memory_order_acquire); };
  auto finish = [this] {
    running_.store(false, std::memory_order_release);
    slot_.WakeAll();
  };

  auto failed = [&](int error) {
    if (!stopped() && connectFailure_) connectFailure_(error);
  };
  auto openSerial = [&]() -> std::unique_ptr<DeviceTransport> {
    for (int attempt = 0; attempt < kSerialOpenAttempts && !stopped(); ++attempt) {
      if (attempt > 0 &&
          slot_.WaitUntilFor(stopped, std::chrono::steady_clock::now() + kSerialOpenPause)) {
        break;
      }
      int error = 0;
      if (auto opened = OpenSerialTransport(target.serialDevice, &error)) return opened;
      failed(error);
    }
    return nullptr;
  };
  std::unique_ptr<DeviceTransport> transport;
  while (!stopped()) {
    int error = 0;
    transport = target.connectionType == 0
                    ? openSerial()
                    : ConnectTcpTransport(target.address, target.port, kTcpConnectWait, stop_, &error);
    if (transport) break;
    if (target.connectionType != 0) failed(error);
    slot_.WaitUntilFor(stopped, std::chrono::steady_clock::now() + kConnectRetryPause);
  }
  if (!transport || stopped()) {
    finish();
    return;
  }

  CommandContext context{*transport, state_, stop_, prompt_, target.programFolder, &uploadProgress_};
  // The worker's own first command.
  slot_.Claim({RequestKind::Identify});
  for (;;) {
    slot_.WaitUntil([&] { return slot_.busy() || stopped(); }, kStopCheckInterval);
    if (stopped()) break;
    const DeviceRequest request = slot_.request();
    context.setup = setup_.get();
    DeviceResult result = ExecuteRequest(context, window_, request);
    const LinkStatus status = result.status;
    slot_.SetResult(std::move(result));
    if (status != LinkStatus::Kept) {
      transport.reset();  // closed first, so a new worker can open the port again
      const bool lost = !stopped();  // a stop request is not a lost link
      finish();
      if (lost) notifier_.Post(DeviceMessage::LinkLost);
      return;
    }
    if (request.kind == RequestKind::Identify) notifier_.Post(DeviceMessage::Connected);
    notifier_.Post(DeviceMessage::CommandDone);
    slot_.Lower();
    window_.ArmPollTimer();
    if (stopped()) break;
  }
  transport.reset();
  finish();
}

}  // namespace orvane
