// ExchangeCounted over real transports: a loopback TCP connection and a pseudo-terminal, with a
// scripted instrument on the other end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "device/exchange.h"
#include "device/reply_shape.h"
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
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
}

TEST_P(ExchangeOnBothLinks, ErrorReplyFailsEvenWithoutExpectedMarkers) {
  ScriptedLink link(GetParam(), [](const std::string&) {
    return Answer{{"ERROR: invalid command\r\n"}};
  });
  for (const char* command : {"mclr", "sht"}) {
    ExchangeResult result = ExchangeCounted(*link.transport, command, 0, stop);
    EXPECT_EQ(result.status, ExchangeStatus::ErrorReply) << command;
  }
}

TEST_P(ExchangeOnBothLinks, InstrumentClosingInTheMiddleOfAReplyFailsAtOnce) {
  const std::string reply = MeasReply();
  ScriptedLink link(GetParam(), [&](const std::string&) {
    return Answer{{reply.substr(0, 2000)}, true};
  });
  ExchangeResult result = ExchangeCounted(*link.transport, "meas", 0, stop);
  EXPECT_EQ(result.status, ExchangeStatus::Closed);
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
}

// The final line end of a reply sent on its own, 45 ms after the last "OK": the reply takes it,
// so it is not left for the next command (over TCP the count used to end at that stray CR).
TEST_P(ExchangeOnBothLinks, LateLineEndIsTakenByItsReply) {
  ScriptedLink link(GetParam(), [](const std::string& command) {
    if (command == "dcnt") return Answer{{"3 OK", "\r\n"}, false, 45};
    return Answer{{"59OK", "\r\n"}, false, 45};
  });
  ExchangeResult calibration = ExchangeCounted(*link.transport, "fram 1 0", 0, stop);
  EXPECT_EQ(calibration.status, ExchangeStatus::Complete);
  EXPECT_TRUE(calibration.lineEnded);
  EXPECT_TRUE(link.transport->replySettled());
  ExchangeResult count = ExchangeCounted(*link.transport, "dcnt", 0, stop);
  EXPECT_EQ(count.status, ExchangeStatus::Complete);
  EXPECT_EQ(count.reply, "3 OK");
  EXPECT_EQ(count.lines, 1);
}

// An answer that came after its exchange gave up is never taken as the next reply, whether it
// arrives while the next command waits for a quiet line or after it was sent (the instrument
// answers in order, so the next command's own answer follows right behind it). Nor is an
// answer followed by another one.
TEST_P(ExchangeOnBothLinks, LateAnswerIsNeverTakenAsTheNextReply) {
  for (int lateMs : {1060, 1300}) {
    ScriptedLink link(GetParam(), [lateMs](const std::string& command) {
      if (command == "fram 1 0") return Answer{{"", "58OK\r\n"}, false, lateMs};
      if (command == "fram 1 2") return Answer{{"5AOK\r\n5BOK\r\n"}};
      return Answer{{"59OK\r\n"}};
    });
    ExchangeResult late = ExchangeCounted(*link.transport, "fram 1 0", 0, stop);
    EXPECT_EQ(late.status, ExchangeStatus::TimedOut);
    EXPECT_FALSE(link.transport->replySettled());
    ExchangeResult next = ExchangeCounted(*link.transport, "fram 1 1", 0, stop);
    if (next.status == ExchangeStatus::Complete) {
      EXPECT_EQ(next.reply, "59OK") << lateMs;
    } else {
      EXPECT_EQ(next.status, ExchangeStatus::Surplus) << lateMs;
      continue;  // the link would be rebuilt here
    }
    ExchangeResult doubled = ExchangeCounted(*link.transport, "fram 1 2", 0, stop);
    EXPECT_EQ(doubled.status, ExchangeStatus::Surplus);
  }
}

// Keeps the records it is given, or answers `verdict` from the record numbered `failAt` on.
class RecordingSink : public RecordSink {
 public:
  void Restart() override {
    ++restarts;
    records.clear();
  }
  RecordTaken Take(std::string_view record) override {
    if (records.size() + 1 >= failAt) return verdict;
    records.emplace_back(record);
    return RecordTaken::Kept;
  }
  std::vector<std::string> records;
  int restarts = 0;
  size_t failAt = SIZE_MAX;
  RecordTaken verdict = RecordTaken::Kept;
};

std::string RecordWithoutLineEnds(char digit) {
  std::string record = "2024/05/01 09:08:07" "6666,8000";
  for (int i = 0; i < 6; ++i) record += std::string(1024, digit) + "OK";
  return record;
}

std::string UploadOfThree() {
  std::string reply;
  for (char digit : {'1', '2', '3'}) {
    std::string record = MeasReply();
    std::replace(record.begin() + 28, record.end(), '1', digit);
    reply += record;
  }
  return reply;
}

// Pieces that split markers, headers and line ends.
std::vector<std::string> CutAt(const std::string& text, std::vector<size_t> cuts) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t cut : cuts) {
    pieces.push_back(text.substr(from, cut - from));
    from = cut;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

// A memory upload leaves memory record by record: the sink has each one whole as soon as its
// last marker came, and the reply keeps nothing of them.
TEST_P(ExchangeOnBothLinks, UploadRecordsAreTakenOffTheReplyAsTheyCome) {
  const std::string reply = UploadOfThree();
  const size_t r = MeasReply().size();  // a record with its line ends
  const size_t secondMarkerK = 30 + 1028 + 1025;
  // Inside a header, inside a marker, before a record's CR, between its CR and LF, inside a
  // record's last marker, before the last LF.
  const std::vector<size_t> cuts = {10, secondMarkerK, r - 2, r - 1, 2 * r - 3, 3 * r - 1};
  ScriptedLink link(GetParam(), [&](const std::string&) {
    return Answer{CutAt(reply, cuts), false, 5};
  });
  RecordingSink sink;
  ExchangeResult result = ExchangeCounted(*link.transport, "upld 3 0", 3, stop, {}, {}, &sink);
  EXPECT_EQ(result.status, ExchangeStatus::Complete);
  EXPECT_EQ(result.takenRecords, 3);
  EXPECT_EQ(result.okCount, 18);
  EXPECT_EQ(result.reply, "");
  EXPECT_EQ(sink.restarts, 1);
  EXPECT_EQ(sink.records, (std::vector<std::string>{RecordWithoutLineEnds('1'),
                                                    RecordWithoutLineEnds('2'),
                                                    RecordWithoutLineEnds('3')}));
  EXPECT_TRUE(IsWellFormedReply("upld 3 0", result, 3));
}

// A record the sink refuses ends the upload at once, with the sink's reason; text behind the
// last record is surplus as it is without a sink.
TEST_P(ExchangeOnBothLinks, UploadEndsAtARecordTheSinkDoesNotKeep) {
  const std::string reply = UploadOfThree();
  struct Case {
    RecordTaken verdict;
    std::string behind;
    ExchangeStatus status;
    size_t kept;
  };
  const std::vector<Case> cases = {
      {RecordTaken::Malformed, "", ExchangeStatus::Malformed, 1},
      {RecordTaken::NotKept, "", ExchangeStatus::NotSpooled, 1},
      {RecordTaken::Kept, "2024/05/01", ExchangeStatus::Surplus, 3},
  };
  for (const Case& c : cases) {
    ScriptedLink link(GetParam(), [&](const std::string&) {
      return Answer{{reply + c.behind + "\r\n"}};
    });
    RecordingSink sink;
    if (c.verdict != RecordTaken::Kept) {
      sink.failAt = 2;
      sink.verdict = c.verdict;
    }
    ExchangeResult result = ExchangeCounted(*link.transport, "upld 3 0", 3, stop, {}, {}, &sink);
    EXPECT_EQ(result.status, c.status) << c.behind;
    EXPECT_EQ(sink.records.size(), c.kept);
  }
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

// A divided timing shortens the command's time-out with the other waits: a silent instrument
// is given up on in a tenth of the time, with the same outcome.
TEST(SerialExchange, DividedTimingEndsTheWaitForNoReplySooner) {
  std::atomic<bool> stop{false};
  ScriptedLink link(LinkKind::Serial, [](const std::string&) { return Answer{}; });
  const Deadline started = SteadyClock::now();
  ExchangeResult result = ExchangeCounted(*link.transport, "ssid", 0, stop, {}, ExchangeTiming{10});
  EXPECT_EQ(result.status, ExchangeStatus::TimedOut);
  EXPECT_LT(SteadyClock::now() - started, std::chrono::milliseconds(ReplyTimeout("ssid", 0)) / 2);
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
    ExchangeStatus status;
  } cases[] = {
      {"serial, third try gets through", LinkKind::Serial, 2, IoResult::Failed, 3, ExchangeStatus::Complete},
      {"serial, write blocked", LinkKind::Serial, 1, IoResult::TimedOut, 2, ExchangeStatus::Complete},
      {"serial, ten failures", LinkKind::Serial, 10, IoResult::Failed, 10, ExchangeStatus::WriteFailed},
      {"serial, hang-up ends at once", LinkKind::Serial, 1, IoResult::Closed, 1, ExchangeStatus::WriteFailed},
      {"tcp, send failed", LinkKind::Tcp, 1, IoResult::Failed, 1, ExchangeStatus::WriteFailed},
  };
  for (const Case& c : cases) {
    std::atomic<bool> stop{false};
    FlakyWriteTransport transport(c.kind, c.failures, c.failure);
    ExchangeResult result = ExchangeCounted(transport, "mclr", 0, stop);
    EXPECT_EQ(transport.lines.size(), c.writes) << c.name;
    for (const std::string& line : transport.lines) EXPECT_EQ(line, "mclr\r\n") << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    if (c.status == ExchangeStatus::Complete) {
      EXPECT_EQ(result.reply, "OK") << c.name;
    }
  }
}

}  // namespace
}  // namespace orvane
