/*
 * Moves bytes over a non-blocking descriptor that the FdStream owns and closes. WriteAll and
 * ReadSome try the system call first and go to PollUntil only when it cannot proceed, then try
 * again, so the deadline and the stop flag count only once there is something to wait for.
 * PollUntil takes a bare descriptor, so it also works before an FdStream exists.
 */
#include "device/transport/fd_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace orvane {

IoResult PollUntil(int fd, short events, Deadline deadline, const std::atomic<bool>& stop,
                   short* revents) {
  for (;;) {
    // Stop is looked at before the deadline, so it wins when both hold. With 120 ms left the waits
    // are about 50, 50 and 20 ms.
    if (stop.load(std::memory_order_acquire)) return IoResult::Stopped;
    auto now = SteadyClock::now();
    if (now >= deadline) return IoResult::TimedOut;
    auto slice = std::min<SteadyClock::duration>(deadline - now, kStopCheckInterval);
    // To the nanosecond, not poll()'s whole milliseconds: a shortened exchange's waits (the fuzz
    // target's) lie below one.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    pollfd p{fd, events, 0};
    int n = ::ppoll(&p, 1, &wait, nullptr);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoResult::Failed;
    }
    // Error and hang-up events also end in Ok, so callers must look into revents.
    if (n > 0) {
      *revents = p.revents;
      return IoResult::Ok;
    }
  }
}

FdStream::~FdStream() {
  if (fd_ >= 0) ::close(fd_);
}

long FdStream::WriteOnce(std::string_view bytes) {
  // Without MSG_NOSIGNAL, sending on a closed connection raises SIGPIPE, which by default ends the
  // process. With it WriteAll sees EPIPE and returns Closed.
  if (kind_ == LinkKind::Tcp) return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return ::write(fd_, bytes.data(), bytes.size());
}

long FdStream::ReadOnce(char* buffer, size_t size) {
  if (kind_ == LinkKind::Tcp) return ::recv(fd_, buffer, size, 0);
  return ::read(fd_, buffer, size);
}

IoResult FdStream::WaitFor(short events, Deadline deadline, const std::atomic<bool>& stop,
                           short* revents) {
  return PollUntil(fd_, events, deadline, stop, revents);
}

IoResult FdStream::WriteAll(std::string_view bytes, Deadline deadline,
                            const std::atomic<bool>& stop) {
  while (!bytes.empty()) {
    long n = WriteOnce(bytes);
    if (n > 0) {
      // A write may take only part of the bytes; the rest goes in the next round.
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return errno == EPIPE || errno == ECONNRESET || errno == EIO ? IoResult::Closed
                                                                    : IoResult::Failed;
    }
    short revents = 0;
    IoResult waited = WaitFor(POLLOUT, deadline, stop, &revents);
    if (waited != IoResult::Ok) return waited;
    // If POLLOUT is set as well, the loop writes again and lets errno tell what went wrong.
    if ((revents & (POLLERR | POLLHUP)) && !(revents & POLLOUT)) return IoResult::Closed;
  }
  return IoResult::Ok;
}

IoResult FdStream::ReadSome(std::string& out, size_t maxBytes, Deadline deadline,
                            const std::atomic<bool>& stop) {
  char buffer[16384];
  for (;;) {
    long n = ReadOnce(buffer, std::min(sizeof buffer, maxBytes));
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      return IoResult::Ok;
    }
    if (n == 0 && maxBytes > 0) return IoResult::Closed;  // end of stream: the peer closed
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return errno == EIO || errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
    short revents = 0;
    IoResult waited = WaitFor(POLLIN, deadline, stop, &revents);
    if (waited != IoResult::Ok) return waited;
    if ((revents & (POLLERR | POLLNVAL)) && !(revents & POLLIN)) return IoResult::Failed;
    // Bytes that came before the hang-up keep POLLIN set, so they are read first.
    if ((revents & POLLHUP) && !(revents & POLLIN)) return IoResult::Closed;
  }
}

void FdStream::DiscardInput() {
  char buffer[4096];
  // Bounded: a peer that floods us is cut off by the reply cap of the next exchange instead.
  for (int i = 0; i < 64; ++i) {
    // At most 64 * 4096 = 262,144 bytes are dropped per call.
    long n = ReadOnce(buffer, sizeof buffer);
    if (n <= 0) return;
  }
}

}  // namespace orvane
