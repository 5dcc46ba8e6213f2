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

// Starts the connection, waits until the attempt has ended, asks how it ended and only then hands
// the descriptor to an FdStream, which closes it from there on. Until that point every failure
// after socket() must go through fail, or the descriptor leaks.
std::unique_ptr<DeviceTransport> ConnectTcpTransport(const std::string& address, int port,
                                                     std::chrono::milliseconds connectWait,
                                                     const std::atomic<bool>& stop) {
  if (stop.load(std::memory_order_acquire)) return nullptr;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  // Refuses ports the cast above would have cut: 65537 would become 1. inet_pton does not resolve
  // host names.
  if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
    return nullptr;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // command lines are tiny
  auto fail = [fd]() -> std::unique_ptr<DeviceTransport> {
    ::close(fd);
    return nullptr;
  };
  if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
      errno != EINPROGRESS) {
    return fail();
  }
  short revents = 0;
  if (PollUntil(fd, POLLOUT, SteadyClock::now() + connectWait, stop, &revents) != IoResult::Ok) {
    return fail();
  }
  int error = 0;
  socklen_t length = sizeof error;
  // Writable only means that the attempt has ended; a refused connection shows up here, in
  // SO_ERROR.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return fail();
  // Stop may have been set after PollUntil last looked.
  if (stop.load(std::memory_order_acquire)) return fail();
  return std::make_unique<FdStream>(fd, LinkKind::Tcp);
}

}  // namespace orvane
