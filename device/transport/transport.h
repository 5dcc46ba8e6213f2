// The byte stream to the instrument: one interface, a serial (termios) and a TCP (non-blocking
// socket) back end. Only the worker thread uses a transport. Every wait blocks in poll() with a
// deadline and looks at the stop flag at least every kStopCheckInterval, so a stop request
// ends any wait within that bound; nothing spins.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "device/protocol.h"

namespace orvane {

using SteadyClock = std::chrono::steady_clock;
using Deadline = SteadyClock::time_point;

constexpr std::chrono::milliseconds kStopCheckInterval{50};

enum class IoResult {
  Ok,        // data moved
  TimedOut,  // the deadline passed first
  Closed,    // the other side closed or hung up
  Failed,    // an error of the device or socket
  Stopped,   // the stop flag was seen
};

class DeviceTransport {
 public:
  virtual ~DeviceTransport() = default;
  virtual LinkKind kind() const = 0;
  // Writes all bytes before the deadline.
  virtual IoResult WriteAll(std::string_view bytes, Deadline deadline,
                            const std::atomic<bool>& stop) = 0;
  // Waits for data until the deadline and appends what is available (at most maxBytes).
  virtual IoResult ReadSome(std::string& out, size_t maxBytes, Deadline deadline,
                            const std::atomic<bool>& stop) = 0;
  // Drops bytes already received but not read (left over from an earlier reply).
  virtual void DiscardInput() = 0;

  // False while the rest of an earlier reply may still be on its way (its exchange ended by a
  // time-out, before its line end, or with bytes the reply did not take): the next exchange
  // then waits for a quiet line before it writes.
  bool replySettled() const { return replySettled_; }
  void SetReplySettled(bool settled) { replySettled_ = settled; }

 private:
  bool replySettled_ = true;
};

// Opens the serial device (e.g. /dev/ttyUSB0, or a pseudo-terminal) exclusively at
// 115200 8N1, raw. One attempt; nullptr when it cannot be opened or configured, with the errno
// value in *error (ENOENT for no path, ENOTTY for a device that is no serial line).
std::unique_ptr<DeviceTransport> OpenSerialTransport(const std::string& devicePath, int* error = nullptr);

// One TCP connection attempt to an IPv4 address in dotted-decimal form, waiting at most
// connectWait. nullptr on failure or when stop is seen; *error is then the errno value
// (ETIMEDOUT when nothing answered in time, EINVAL for an address or port that is none).
std::unique_ptr<DeviceTransport> ConnectTcpTransport(const std::string& address, int port,
                                                     std::chrono::milliseconds connectWait,
                                                     const std::atomic<bool>& stop, int* error = nullptr);

}  // namespace orvane
