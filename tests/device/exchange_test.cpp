// ExchangeCounted over real transports: a loopback TCP connection and a pseudo-terminal, with a
// scripted instrument on the other end.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "device/exchange.h"
#include "tests/device/scripted_link.h"

namespace orvane {
namespace {

using testing::Answer;
using testing::Block;
using testing::MeasReply;
using testing::ScriptedLink;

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
    return Answer{{"3", " OK\r\n"}};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "dcnt", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.reply, "3 OK");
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

// A transport whose writes fail a given number of times (with a given result) before one gets
// through; the reply is then "OK".
class FlakyWriteTransport : public DeviceTransport {
 public:
  FlakyWriteTransport(LinkKind kind, int failures, IoResult failure)
      : kind_(kind), failures_(failures), failure_(failure) {}
  LinkKind kind() const override { return kind_; }
  IoResult WriteAll(std::string_view bytes, Deadline, const std::atomic<bool>&) override {
    lines.emplace_back(bytes);
    if (static_cast<int>(lines.size()) <= failures_) return failure_;
    pending_ = "OK\r\n";
    return IoResult::Ok;
  }
  IoResult ReadSome(std::string& out, size_t, Deadline, const std::atomic<bool>&) override {
    if (pending_.empty()) return IoResult::TimedOut;
    out += pending_;
    pending_.clear();
    return IoResult::Ok;
  }
  void DiscardInput() override {}

  std::vector<std::string> lines;

 private:
  LinkKind kind_;
  int failures_;
  IoResult failure_;
  std::string pending_;
};

TEST(ExchangeWrite, SerialRepeatsAFailedWriteOfTheWholeLineUpToTenTimes) {
  struct Case {
    const char* name;
    LinkKind kind;
    int failures;
    IoResult failure;
    size_t writes;
    int code;
  } cases[] = {
      {"serial, third try gets through", LinkKind::Serial, 2, IoResult::Failed, 3, 0},
      {"serial, write blocked", LinkKind::Serial, 1, IoResult::TimedOut, 2, 0},
      {"serial, ten failures", LinkKind::Serial, 10, IoResult::Failed, 10, -1},
      {"serial, hang-up ends at once", LinkKind::Serial, 1, IoResult::Closed, 1, -1},
      {"tcp, send failed", LinkKind::Tcp, 1, IoResult::Failed, 1, 2},
  };
  for (const Case& c : cases) {
    std::atomic<bool> stop{false};
    FlakyWriteTransport transport(c.kind, c.failures, c.failure);
    ExchangeResult result = ExchangeCounted(transport, "mclr", 0, stop);
    EXPECT_EQ(transport.lines.size(), c.writes) << c.name;
    for (const std::string& line : transport.lines) EXPECT_EQ(line, "mclr\r\n") << c.name;
    EXPECT_EQ(ExchangeCode(result, c.kind), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(result.reply, "OK") << c.name;
    }
  }
}

}  // namespace
}  // namespace orvane
