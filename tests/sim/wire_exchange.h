// The raw wire of the simulator for its own tests: plain sockets and the pseudo-terminal,
// command lines out and replies read until they are whole (the process is tests/common's).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "../common/sim_process.h"

namespace orvane::simtest {

using testing::ReadUntil;
using testing::SimProcess;

inline size_t CountMarkers(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("OK"); at != std::string::npos; at = text.find("OK", at + 2)) ++count;
  return count;
}

// Complete when the text holds `markers` "OK" markers and ends with a line end.
inline std::function<bool(const std::string&)> UntilMarkers(size_t markers) {
  return [markers](const std::string& s) {
    return CountMarkers(s) >= markers && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0;
  };
}

inline bool UntilLineEnd(const std::string& s) { return s.find("\r\n") != std::string::npos; }

inline int ConnectTcp(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline int OpenRawTerminal(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  termios settings{};
  tcgetattr(fd, &settings);
  cfmakeraw(&settings);
  tcsetattr(fd, TCSANOW, &settings);
  return fd;
}

// Sends one command line and collects its reply.
inline std::string Exchange(int fd, const std::string& command,
                            const std::function<bool(const std::string&)>& done = UntilLineEnd,
                            bool* eof = nullptr) {
  const std::string line = command + "\r\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "<write failed>";
  std::string reply;
  ReadUntil(fd, reply, done, eof);
  return reply;
}

}  // namespace orvane::simtest
