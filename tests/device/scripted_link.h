// A transport to a scripted instrument for the device tests: a loopback TCP connection or a
// pseudo-terminal, with a thread on the instrument's end that answers each command line by a
// script.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/transport/transport.h"

namespace orvane::testing {

// What the scripted instrument does with one command line.
struct Answer {
  std::vector<std::string> pieces;  // written one after another, with a short pause between
  bool closeAfter = false;          // then hang up
  int pauseMs = 30;                 // between pieces
};
using Script = std::function<Answer(const std::string& command)>;

inline std::string Block(char digit) { return std::string(1024, digit) + "OK\r\n"; }

inline std::string MeasReply() {
  std::string reply = "2024/05/01 09:08:07" "6666,8000\r\n";
  for (int i = 0; i < 6; ++i) reply += Block('1');
  return reply;
}

// One transport and the instrument's end of it, served by a thread running the script.
class ScriptedLink {
 public:
  ScriptedLink(LinkKind kind, Script script) : kind_(kind), script_(std::move(script)) {
    if (kind == LinkKind::Tcp) {
      OpenTcp();
    } else {
      OpenPty();
    }
    peer_ = std::thread([this] { Serve(); });
  }
  ~ScriptedLink() {
    transport.reset();
    quit_ = true;
    peer_.join();
    if (peerFd_ >= 0) ::close(peerFd_);
  }

  std::unique_ptr<DeviceTransport> transport;

 private:
  void OpenTcp() {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::atomic<bool> stop{false};
    transport = ConnectTcpTransport("127.0.0.1", ntohs(address.sin_port),
                                    std::chrono::milliseconds(2000), stop);
    peerFd_ = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ASSERT_TRUE(transport);
  }
  void OpenPty() {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    transport = OpenSerialTransport(name);
    ::close(slave);  // the transport holds its own descriptor
    peerFd_ = master;
    ASSERT_TRUE(transport);
  }
  void Serve() {
    std::string pending;
    char buffer[512];
    while (!quit_) {
      pollfd p{peerFd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      long n = ::read(peerFd_, buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<size_t>(n));
      size_t end;
      while ((end = pending.find("\r\n")) != std::string::npos) {
        Answer answer = script_(pending.substr(0, end));
        pending.erase(0, end + 2);
        for (size_t i = 0; i < answer.pieces.size(); ++i) {
          if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.pauseMs));
          // The exchange may be over already (cap, stop): a failed write is fine then.
          const std::string& piece = answer.pieces[i];
          if (kind_ == LinkKind::Tcp) {
            ::send(peerFd_, piece.data(), piece.size(), MSG_NOSIGNAL);
          } else if (::write(peerFd_, piece.data(), piece.size()) < 0) {
            return;
          }
        }
        if (answer.closeAfter) {
          ::close(peerFd_);
          peerFd_ = -1;
          return;
        }
      }
    }
  }

  LinkKind kind_;
  Script script_;
  int peerFd_ = -1;
  std::atomic<bool> quit_{false};
  std::thread peer_;
};

}  // namespace orvane::testing
