// TCP back end: one IPv4 stream socket, non-blocking for its whole life.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "device/transport/fd_stream.h"

namespace orvane {

// Starts a non-blocking connect, waits for its outcome, and hands the socket to an FdStream.
// Failures after the socket exists must go through fail, which closes it; earlier ones use
// failWith.
std::unique_ptr<DeviceTransport> ConnectTcpTransport(const std::string& address, int port,
                                                     std::chrono::milliseconds connectWait,
                                                     const std::atomic<bool>& stop, int* error) {
  auto failWith = [error](int code) -> std::unique_ptr<DeviceTransport> {
    if (error) *error = code;
    return nullptr;
  };
  if (stop.load(std::memory_order_acquire)) return failWith(EINTR);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  // The cast above may wrap (65616 becomes 80), so the test uses the original port.
  if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
    return failWith(EINVAL);
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failWith(errno);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // command lines are tiny
  // The errno argument is read before close runs, so close cannot overwrite the reported code.
  auto fail = [fd, &failWith](int code) {
    ::close(fd);
    return failWith(code);
  };
  // EINPROGRESS is the normal answer of a non-blocking connect: the attempt goes on and poll
  // reports its end.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
      errno != EINPROGRESS) {
    return fail(errno);
  }
  short revents = 0;
  if (const IoResult waited = PollUntil(fd, POLLOUT, SteadyClock::now() + connectWait, stop, &revents);
      waited != IoResult::Ok) {
    return fail(waited == IoResult::TimedOut ? ETIMEDOUT : EINTR);
  }
  // Writable means the attempt has ended, not that it succeeded; SO_ERROR tells which, for example
  // ECONNREFUSED.
  int socketError = 0;
  socklen_t length = sizeof socketError;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0) return fail(errno);
  if (socketError != 0) return fail(socketError);
  // A stop set while the connection was completing still wins.
  if (stop.load(std::memory_order_acquire)) return fail(EINTR);
  return std::make_unique<FdStream>(fd, LinkKind::Tcp);
}

}  // namespace orvane
