// The part both back ends share: a non-blocking file descriptor waited on with poll().
#pragma once

#include "device/transport/transport.h"

namespace orvane {

class FdStream : public DeviceTransport {
 public:
  FdStream(int fd, LinkKind kind) : fd_(fd), kind_(kind) {}
  ~FdStream() override;
  FdStream(const FdStream&) = delete;
  FdStream& operator=(const FdStream&) = delete;

  LinkKind kind() const override { return kind_; }
  IoResult WriteAll(std::string_view bytes, Deadline deadline,
                    const std::atomic<bool>& stop) override;
  IoResult ReadSome(std::string& out, size_t maxBytes, Deadline deadline,
                    const std::atomic<bool>& stop) override;
  void DiscardInput() override;

 protected:
  int fd() const { return fd_; }

 private:
  // Waits for events on the descriptor until the deadline, in slices so stop is seen.
  IoResult WaitFor(short events, Deadline deadline, const std::atomic<bool>& stop, short* revents);
  long WriteOnce(std::string_view bytes);
  long ReadOnce(char* buffer, size_t size);

  int fd_;
  LinkKind kind_;
};

// Waits in poll() until the deadline, checking stop every kStopCheckInterval. Returns Ok with
// the reported events, TimedOut, Stopped or Failed.
IoResult PollUntil(int fd, short events, Deadline deadline, const std::atomic<bool>& stop,
                   short* revents);

}  // namespace orvane
