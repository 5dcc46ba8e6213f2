/*
 * Owns a loopback listening socket and serves its clients one after another on the calling thread.
 * Open comes before Run, which waits for a connection or a stop, hands the client to the stream
 * session and closes it afterwards. The listener doubles as the session's preempting descriptor: a
 * waiting connection ends the current session, and the loop then comes round to accept it.
 */
#include "sim/tcp_side.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "sim/io_util.h"
#include "sim/stream_session.h"

namespace orvane::sim {

TcpSide::~TcpSide() {
  if (listener_ >= 0) close(listener_);
}

bool TcpSide::Open(int port, std::string* error) {
  // Non-blocking, so that accept4 cannot hang when a client disappears between the poll and the
  // accept.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  // Lets a restarted simulator bind the port while old connections are still in TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the descriptor stays in listener_, and the destructor closes it.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  // Reads the bound address back, since for port 0 the kernel made the choice.
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return true;
}

void TcpSide::Run(Instrument& instrument) {
  while (!StopRequested()) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    // After EINTR both revents are still zero, so the loop goes round and checks for a stop again.
    if (poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents) return;
    if (!p[0].revents) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) continue;  // the peer gave up already, or a transient error
    const int on = 1;
    // Without this, Nagle's algorithm could hold back small pieces and merge them, losing the gaps
    // between them.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    LogLine("tcp client connected");
    const StreamEnd end = ServeStream(client, instrument, listener_, "tcp");
    close(client);
    LogLine(end == StreamEnd::Preempted ? "tcp client replaced by a new connection" : "tcp client closed");
    if (end == StreamEnd::Stopped) return;
  }
}

}  // namespace orvane::sim
