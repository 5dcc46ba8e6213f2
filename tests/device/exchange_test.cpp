// ExchangeCounted over real transports: a loopback TCP connection and a pseudo-terminal, with a
// scripted instrument on the other end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "device/exchange.h"

namespace orvane {
namespace {

// What the scripted instrument does with one command line.
struct Answer {
  std::vector<std::string> pieces;  // written one after another, with a short pause between
  bool closeAfter = false;          // then hang up
  int pauseMs = 30;                 // between pieces
};
using Script = std::function<Answer(const std::string& command)>;

std::string Block(char digit) { return std::string(1024, digit) + "OK\r\n"; }

std::string MeasReply() {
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

class ExchangeOnBothLinks : public ::testing::TestWithParam<LinkKind> {
 protected:
  std::atomic<bool> stop{false};
};

TEST_P(ExchangeOnBothLinks, MeasurementInPiecesEndsAtTheSixthMarker) {
  const std::string reply = MeasReply();
  ScriptedLink link(GetParam(), [&](const std::string&) {
    return Answer{{reply.substr(0, 100), reply.substr(100, 3000), reply.substr(3100)}};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "meas", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);  // not by the 8 s time-out
  EXPECT_EQ(result.okCount, 6);
  EXPECT_EQ(result.reply.size(), 28u + 6 * 1026);
  EXPECT_EQ(ExchangeCode(result, GetParam()), 0);
}

TEST_P(ExchangeOnBothLinks, ErrorReplyFailsEvenWithoutExpectedMarkers) {
  ScriptedLink link(GetParam(), [](const std::string&) {
    return Answer{{"ERROR: invalid command\r\n"}};
  });
  for (const char* command : {"mclr", "sht"}) {
    ExchangeResult result = ExchangeCounted(*link.transport, command, 0, stop);
    EXPECT_EQ(result.status, ExchangeStatus::ErrorReply) << command;
    EXPECT_NE(ExchangeCode(result, GetParam()), 0);
  }
}

TEST_P(ExchangeOnBothLinks, InstrumentClosingInTheMiddleOfAReplyFailsAtOnce) {
  const std::string reply = MeasReply();
  ScriptedLink link(GetParam(), [&](const std::string&) {
    return Answer{{reply.substr(0, 2000)}, true};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "meas", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Closed);
  EXPECT_EQ(ExchangeCode(result, GetParam()), GetParam() == LinkKind::Tcp ? 3 : -1);
  // What arrived is kept (a pseudo-terminal may flush its input on hang-up, so TCP only).
  if (GetParam() == LinkKind::Tcp) {
    EXPECT_EQ(result.okCount, 1);
  }
}

TEST_P(ExchangeOnBothLinks, FloodWithoutMarkersIsCutOffAtTheCap) {
  ScriptedLink link(GetParam(), [](const std::string&) {
    std::vector<std::string> pieces(4, std::string(4000, '7'));
    return Answer{pieces};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "meas", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Overflow);
  EXPECT_LE(result.reply.size(), kReplyCapBytes);
}

TEST_P(ExchangeOnBothLinks, LeftoverBytesOfAnEarlierReplyAreDropped) {
  ScriptedLink link(GetParam(), [](const std::string& command) {
    if (command == "mclr") return Answer{{"OK\r\n", "stale OK\r\n"}};
    return Answer{{"59OK\r\n"}};
  });
  EXPECT_EQ(ExchangeCounted(*link.transport, "mclr", 0, stop).reply, "OK");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the stale rest has arrived
  ExchangeResult result = ExchangeCounted(*link.transport, "fram 1 0", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.reply, "59OK");
}

TEST_P(ExchangeOnBothLinks, StopEndsAWaitForAReplyThatNeverComes) {
  ScriptedLink link(GetParam(), [](const std::string&) { return Answer{}; });
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "meas", 0, stop);
  stopper.join();
  EXPECT_EQ(result.status, ExchangeStatus::Stopped);
  EXPECT_EQ(ExchangeCode(result, GetParam()), -1);
}

INSTANTIATE_TEST_SUITE_P(Links, ExchangeOnBothLinks,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const auto& info) {
                           return info.param == LinkKind::Tcp ? std::string("Tcp")
                                                              : std::string("Serial");
                         });

TEST(TcpExchange, CountEndsAtTheFirstCarriageReturn) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Tcp, [](const std::string&) {
    return Answer{{"3", " records\r\n"}};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "dcnt", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.reply, "3 records");
}

TEST(TcpExchange, UnmarkedReplyIsCompleteWhenItsTimeOutPasses) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Tcp, [](const std::string&) {
    return Answer{{"ORVANE", "-SIM\r\n"}};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "ssid", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.reply, "ORVANE-SIM");
}

TEST(TcpExchange, UploadMarkersInSeparatePiecesStillEndTheReply) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Tcp, [](const std::string&) {
    return Answer{{"2024/05/01 09:08:07" "6666,8000\r\n" + Block('2'), Block('3')}};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "upld 0 0", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.okCount, 2);
}

TEST(SerialExchange, UnmarkedReplyIsWhatArrivesAfterTheFirstByteSettles) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Serial, [](const std::string&) {
    return Answer{{"3 rec", "ords\r\nmore\r\n"}, false, 5};  // well within the settle time
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "dcnt", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.reply, "3 recordsmore");
}

TEST(SerialExchange, NoReplyAtAllEndsByTheCommandTimeOut) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Serial, [](const std::string&) { return Answer{}; });
  ExchangeResult result = ExchangeCounted(*link.transport, "ssid", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::TimedOut);
  EXPECT_TRUE(result.reply.empty());
}

}  // namespace
}  // namespace orvane
