// The simulator's raw replies, checked byte for byte against the instrument's wire layout
// with plain sockets and the pseudo-terminal (no code of the program's device link).
#include <gtest/gtest.h>
#include <sys/un.h>

#include <array>
#include <cmath>
#include <cstring>

#include "../common/temp_folder.h"
#include "wire_exchange.h"

namespace orvane::simtest {
namespace {

// Each test starts its own simulator process, sends it command lines and compares the raw replies
// with literal text or with the expected layout. The helpers at the top build the start arguments,
// split a reply at CR LF and decode headers and pixel blocks, so the tests can check values as
// well as lengths. Simulator state carries over within a test: clock settings, stored records,
// armed faults and timing changes affect the exchanges that follow, so the order of the steps
// matters. Commands that imitate the host travel over TCP or the pseudo-terminal, while faults,
// timing and record counts are arranged through a separate control channel.
const std::string kError = "ERROR: invalid command\r\n";
constexpr size_t kBlockLine = 1024 + 2;            // digits and "OK"
// A header is 28 characters plus CR LF, which gives the 30; each of the six block lines adds 1026
// characters plus its own CR LF, so 30 + 6 * 1028 = 6198.
constexpr size_t kRecordBytes = 30 + 6 * (kBlockLine + 2);  // 6198

// Port 0 lets the system choose a free port, which the tests then read from sim.port(). The fixed
// clock and name make the start of a header and the "ssid" reply predictable.
std::vector<std::string> BaseArgs() {
  return {"--port", "0", "--meas-delay", "0", "--clock", "2024/05/17 13:45:00", "--ssid", "TEST-ID"};
}

// The extra options are placed after the basic ones; nothing is replaced or checked for duplicates
// here.
std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = BaseArgs();
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Lines of a reply that must consist of whole CR LF lines.
std::vector<std::string> Lines(const std::string& reply) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each round takes the text up to the next CR LF and continues behind it. Text after the last CR
  // LF is not returned, but it leaves start short of the reply's size and so fails the check
  // below. An empty reply gives no lines and no failure, which is why callers also check the
  // number of lines.
  for (size_t end; (end = reply.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(reply.substr(start, end - start));
  }
  EXPECT_EQ(start, reply.size()) << "reply does not end in CR LF";
  return lines;
}

// Matches text against a layout: 'd' a decimal digit, 'h' an upper-case hex digit, else itself.
bool MatchesLayout(const std::string& text, const std::string& layout) {
  // The equal length is needed before the loop, which indexes both strings with the same i. It
  // also makes this a match of the whole text, so trailing characters are refused.
  if (text.size() != layout.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = layout[i] == 'd'   ? (c >= '0' && c <= '9')
                    : layout[i] == 'h' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                       : c == layout[i];
    if (!ok) return false;
  }
  return true;
}

// The date and time fill characters 0 to 18, the first hex group 19 to 22, the comma 23 and the
// second hex group 24 to 27. The two decoding functions below rely on these positions.
bool IsHeader(const std::string& line) { return MatchesLayout(line, "dddd/dd/dd dd:dd:ddhhhh,hhhh"); }

using Block = std::array<unsigned, 256>;

// A block line: 1024 upper-case hex digits and "OK".
Block ParseBlock(const std::string& line) {
  Block values{};
  EXPECT_EQ(line.size(), kBlockLine);
  EXPECT_EQ(line.substr(1024), "OK");
  // The first character that is not an upper-case hex digit must be the "O" at 1024. This catches
  // lower-case digits, which std::stoul would accept without complaint.
  EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), 1024u);
  // Four digits make one pixel, highest digit first: "01F4" becomes 500. The second condition
  // keeps to whole groups inside the line, so pixels that a short line lacks stay 0.
  for (size_t i = 0; i < 256 && 4 * i + 4 <= line.size(); ++i) {
    values[i] = static_cast<unsigned>(std::stoul(line.substr(4 * i, 4), nullptr, 16));
  }
  return values;
}

// Scales the 16-bit reading to degrees: "6000" is 24576, or 0.375 of 65536, and 0.375 * 175.72 -
// 46.85 is about 19.05. The header must already have its full layout, because the digits are taken
// by position.
double HeaderTemperature(const std::string& header) {
  return std::stoul(header.substr(19, 4), nullptr, 16) * 175.72 / 65536 - 46.85;
}
// The same scaling for relative humidity: "6000" gives 0.375 * 125 - 6 = 40.875.
double HeaderHumidity(const std::string& header) {
  return std::stoul(header.substr(24, 4), nullptr, 16) * 125.0 / 65536 - 6;
}

// Checks one full record (header and six blocks) starting at line `first`; returns the blocks.
std::array<Block, 6> CheckRecord(const std::vector<std::string>& lines, size_t first) {
  std::array<Block, 6> blocks{};
  EXPECT_TRUE(IsHeader(lines.at(first))) << lines.at(first);
  for (size_t b = 0; b < 6; ++b) blocks[b] = ParseBlock(lines.at(first + 1 + b));
  return blocks;
}

struct ExactReply {
  const char* command;
  std::string reply;
};

TEST(SimWire, ShortRepliesAreExactLines) {
  SimProcess sim(With({"--records", "3"}));
  ASSERT_GT(sim.port(), 0);
  const int fd = ConnectTcp(sim.port());
  ASSERT_GE(fd, 0);
  // The cases run in this order on one connection. The refused "rtc" lines come before the
  // accepted one, and that last one sets the clock that is read afterwards. Its fields are
  // two-digit year, month, day, hour, minute and second, so "30 02 01 08 05 00" reads back as
  // 2030/02/01 08:05:00.
  const ExactReply cases[] = {
      {"ssid", "TEST-ID\r\n"},
      {"dcnt", "3 OK\r\n"},
      {"fram 1 60", kError},  // one past the 96 bytes
      {"fram 2 0", kError},
      {"meas x", kError},
      {"upld 0 3", kError},
      {"upld 2 2", kError},
      {"dcnt 1", kError},
      {"DCNT", kError},
      {"hello", kError},
      {"rtc 30 02 30 08 05 00", kError},  // 30 February
      {"rtc 30 2 01 08 05 00", kError},
      {"rtc 30 02 01 08 05 00", "OK\r\n"},
  };
  for (const ExactReply& c : cases) EXPECT_EQ(Exchange(fd, c.command), c.reply) << c.command;
  // The clock reads back what was set (it runs on, so only the minute is certain).
  EXPECT_EQ(Exchange(fd, "rtc").substr(0, 17), "2030/02/01 08:05:");
  close(fd);
}

TEST(SimWire, ShtPlacesTemperatureAndHumidityAtFixedCharacters) {
  SimProcess sim(BaseArgs());
  const int fd = ConnectTcp(sim.port());
  const std::string reply = Exchange(fd, "sht");
  const std::vector<std::string> lines = Lines(reply);
  ASSERT_EQ(lines.size(), 1u);
  // Guarantees at least one character from position 11 on, so that the humidity substring is not
  // empty.
  ASSERT_GE(lines[0].size(), 12u);
  const double temperature = std::stod(lines[0].substr(2, 5));
  // std::stod stops at the first character that cannot belong to the number, so text behind the
  // value does no harm here.
  const double humidity = std::stod(lines[0].substr(11));
  EXPECT_GT(temperature, 15);
  EXPECT_LT(temperature, 35);
  EXPECT_GT(humidity, 20);
  EXPECT_LT(humidity, 80);
  close(fd);
}

TEST(SimWire, MeasIsHeaderAndSixBlocksWithWhiteAboveDark) {
  SimProcess sim(BaseArgs());
  const int fd = ConnectTcp(sim.port());
  // Waiting for a plain line end would stop at the header's CR LF; six markers and a final CR LF
  // mean that the last block is in as well.
  const std::string reply = Exchange(fd, "meas", UntilMarkers(6));
  EXPECT_EQ(reply.size(), kRecordBytes);
  EXPECT_EQ(CountMarkers(reply), 6u);
  const std::vector<std::string> lines = Lines(reply);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].size(), 28u);
  // The simulated clock runs on from its start value, so the comparison stops before the seconds.
  EXPECT_EQ(lines[0].substr(0, 17), "2024/05/17 13:45:");
  EXPECT_GT(HeaderTemperature(lines[0]), 15);
  EXPECT_LT(HeaderTemperature(lines[0]), 35);
  EXPECT_GT(HeaderHumidity(lines[0]), 20);
  EXPECT_LT(HeaderHumidity(lines[0]), 80);
  const auto blocks = CheckRecord(lines, 0);
  // Order: NIR signal, white, dark, VIS signal, white, dark.
  for (int channel : {0, 3}) {
    for (size_t i = 0; i < 256; ++i) {
      EXPECT_GT(blocks[channel + 1][i], blocks[channel + 2][i] + 1000) << "white above dark, pixel " << i;
      // The tolerance of 100 is added to the signal because the values are unsigned: a signal of
      // 950 against a dark value of 1000 passes as 1050 >= 1000, while 950 - 1000 would wrap to a
      // huge number.
      EXPECT_GE(blocks[channel][i] + 100, blocks[channel + 2][i]) << "signal not below dark, pixel " << i;
      EXPECT_LE(blocks[channel][i], blocks[channel + 1][i] + 100) << "signal not above white, pixel " << i;
    }
  }
  // A reference measurement: two blocks without header.
  const std::vector<std::string> white = Lines(Exchange(fd, "meas w", UntilMarkers(2)));
  ASSERT_EQ(white.size(), 2u);
  ParseBlock(white[0]);
  ParseBlock(white[1]);
  close(fd);
}

TEST(SimWire, CalibrationMemoryHoldsTwoRisingFifthDegreePolynomials) {
  SimProcess sim(BaseArgs());
  const int fd = ConnectTcp(sim.port());
  std::array<unsigned char, 96> memory{};
  for (unsigned address = 0; address < 96; ++address) {
    char command[16];
    // The address is sent in hex without leading zeros, so the last one, 95, goes out as "5f". One
    // byte comes back per command, and it takes 96 exchanges to fill the memory image.
    std::snprintf(command, sizeof command, "fram 1 %x", address);
    const std::string reply = Exchange(fd, command);
    ASSERT_TRUE(MatchesLayout(reply, "hhOK\r\n")) << command << ": " << reply;
    memory[address] = static_cast<unsigned char>(std::stoul(reply.substr(0, 2), nullptr, 16));
  }
  struct Expected {
    size_t offset;
    double first, last;
  };
  // Six coefficients of eight bytes take 48 bytes, so the second polynomial begins at offset 48.
  // The expected values are the wavelengths at the first and last pixel.
  for (const Expected& e : {Expected{0, 590.4, 1092.6}, Expected{48, 321.8, 809.0}}) {
    double c[6];
    for (int k = 0; k < 6; ++k) {
      uint64_t bits = 0;
      // Starts with the byte at the highest address, which ends up in the top bits. The stored
      // bytes 00 00 00 00 00 00 F0 3F thus give 0x3FF0000000000000, the double 1.0.
      for (int b = 7; b >= 0; --b) bits = (bits << 8) | memory[e.offset + 8 * k + b];  // little-endian
      // Copying the bits keeps the pattern as it is; a cast would convert the integer's value
      // instead.
      std::memcpy(&c[k], &bits, sizeof bits);
    }
    auto wavelength = [&](int p) {
      double sum = 0;
      // Horner's scheme from the highest power down, so c[k] belongs to p to the power k. With
      // c[0] = 300, c[1] = 2 and the rest 0, pixel 10 gives 2 * 10 + 300 = 320. Pixels count from
      // 1 here, not from 0.
      for (int k = 5; k >= 0; --k) sum = sum * p + c[k];
      return sum;
    };
    EXPECT_NEAR(wavelength(1), e.first, 5);
    EXPECT_NEAR(wavelength(256), e.last, 5);
    // Correct end points alone would not rule out a curve that turns back in between, which would
    // give two pixels the same wavelength.
    for (int p = 2; p <= 256; ++p) ASSERT_GT(wavelength(p), wavelength(p - 1)) << "pixel " << p;
  }
  close(fd);
}

TEST(SimWire, MemoryUploadsCopyMoveAndClear) {
  SimProcess sim(With({"--records", "3"}));
  const int fd = ConnectTcp(sim.port());
  // Stored references: header and two blocks.
  for (const char* command : {"upld 0 1", "upld 0 2"}) {
    const std::vector<std::string> lines = Lines(Exchange(fd, command, UntilMarkers(2)));
    ASSERT_EQ(lines.size(), 3u) << command;
    EXPECT_TRUE(IsHeader(lines[0]));
    ParseBlock(lines[1]);
    ParseBlock(lines[2]);
  }
  const std::vector<std::string> newest = Lines(Exchange(fd, "upld 0 0", UntilMarkers(2)));
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_TRUE(IsHeader(newest[0]));

  // The first number is how many records to send and the second selects a copy (0) or a move (1).
  // Three records bring 3 * 6 = 18 markers and 3 * 7 = 21 lines. This copy is also the expected
  // text for the moves further down.
  const std::string copy = Exchange(fd, "upld 3 0", UntilMarkers(18));
  EXPECT_EQ(copy.size(), 3 * kRecordBytes);
  const std::vector<std::string> lines = Lines(copy);
  ASSERT_EQ(lines.size(), 21u);
  for (size_t r = 0; r < 3; ++r) CheckRecord(lines, 7 * r);
  EXPECT_LT(lines[0], lines[14]) << "records in memory order, oldest first";
  // "upld 0 0" is the last record: same header, its NIR and VIS signals.
  EXPECT_EQ(newest[0], lines[14]);
  EXPECT_EQ(newest[1], lines[15]);
  EXPECT_EQ(newest[2], lines[18]);
  EXPECT_EQ(Exchange(fd, "dcnt"), "3 OK\r\n") << "a copy keeps the records";

  // A move sends the oldest records and deletes exactly those; asking for more than are
  // stored sends what there is.
  EXPECT_EQ(Exchange(fd, "upld 1 1", UntilMarkers(6)), copy.substr(0, kRecordBytes));
  EXPECT_EQ(Exchange(fd, "dcnt"), "2 OK\r\n");
  // Five are requested but two are left, so the wait is for 2 * 6 = 12 markers. Waiting for 30
  // would never be satisfied.
  EXPECT_EQ(Exchange(fd, "upld 5 1", UntilMarkers(12)), copy.substr(kRecordBytes));
  EXPECT_EQ(Exchange(fd, "dcnt"), "0 OK\r\n") << "a move empties the memory";
  EXPECT_EQ(Exchange(fd, "upld 0 0"), kError);

  EXPECT_EQ(sim.Control("add 2"), "ok count 2");
  EXPECT_EQ(Exchange(fd, "dcnt"), "2 OK\r\n");
  EXPECT_EQ(Exchange(fd, "mclr"), "OK\r\n");
  EXPECT_EQ(Exchange(fd, "dcnt"), "0 OK\r\n");
  EXPECT_EQ(sim.Control("count"), "ok count 0");
  close(fd);
}

TEST(SimWire, AddEveryStoresRecordsWhileRunning) {
  SimProcess sim(With({"--add-every", "0.02"}));
  std::string answer;
  // Asks at intervals of 20 ms, at most 250 times, which bounds the sleeping to five seconds.
  for (int i = 0; i < 250 && answer != "ok count 3"; ++i) {
    usleep(20000);
    answer = sim.Control("count");
  }
  EXPECT_EQ(answer, "ok count 3");
  const int fd = ConnectTcp(sim.port());
  const std::string reply = Exchange(fd, "dcnt");
  // Records keep being added after the control answer, so the count on the wire may already be
  // higher.
  EXPECT_GE(std::atoi(reply.c_str()), 3);
  EXPECT_EQ(reply.substr(reply.find(' ')), " OK\r\n");
  close(fd);
}

TEST(SimWire, SameSeedGivesSameData) {
  std::string replies[2];
  // The simulator lives inside the loop body, so the first process is gone before the second
  // starts with the same seed.
  for (std::string& reply : replies) {
    SimProcess sim(With({"--seed", "7", "--records", "1"}));
    const int fd = ConnectTcp(sim.port());
    // Cuts off the 28-character header and its CR LF. The header carries the time, whose seconds
    // can differ between the two runs even when the data is equal.
    reply = Exchange(fd, "fram 1 8") + Exchange(fd, "upld 1 0", UntilMarkers(6)).substr(30) +
            Exchange(fd, "meas", UntilMarkers(6)).substr(30);
    close(fd);
  }
  EXPECT_EQ(replies[0], replies[1]);
}

// One fault to arm, the command that should meet it and the outcome. A marker count of 0 stands
// for a normal reply without "OK", which is then read up to its line end.
struct FaultCase {
  const char* arm;
  const char* command;
  size_t markers;  // of the normal reply
  enum { ErrorReply, NoMarkers, ClosedEmpty, ClosedPartial, Complete } expect;
};

TEST(SimWire, ArmedFaultsHitTheirCommandOnce) {
  // The stored record is needed for "upld 0 0", which is answered with an error when the memory is
  // empty.
  SimProcess sim(With({"--records", "1", "--slow-piece", "700", "--slow-gap", "1"}));
  const FaultCase cases[] = {
      {"fault next error", "dcnt", 1, FaultCase::ErrorReply},
      {"fault dcnt garbage", "dcnt", 1, FaultCase::NoMarkers},
      {"fault meas garbage", "meas", 6, FaultCase::NoMarkers},
      {"fault next drop", "ssid", 0, FaultCase::ClosedEmpty},
      {"fault meas cut", "meas", 6, FaultCase::ClosedPartial},
      {"fault upld 0 0 slow", "upld 0 0", 2, FaultCase::Complete},
      {"fault meas slow", "meas", 6, FaultCase::Complete},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.arm);
    // Each case connects anew because a drop or a cut ends the connection of the case before it.
    const int fd = ConnectTcp(sim.port());
    ASSERT_EQ(sim.Control(c.arm).rfind("ok fault", 0), 0u);
    bool eof = false;
    // The cast gives both branches one type, so done can hold either condition and be used again
    // for the repeated command.
    auto done = c.markers ? UntilMarkers(c.markers) : std::function<bool(const std::string&)>(UntilLineEnd);
    // Garbage contains no "OK", so a wait for markers could not be fulfilled; a line end is
    // awaited instead.
    const std::string reply = Exchange(fd, c.command, c.expect == FaultCase::NoMarkers ? UntilLineEnd : done, &eof);
    switch (c.expect) {
      case FaultCase::ErrorReply:
        EXPECT_EQ(reply, kError);
        break;
      case FaultCase::NoMarkers:
        EXPECT_FALSE(reply.empty());
        // find_first_of looks for either letter on its own, so this is stricter than the absence
        // of the "OK" marker.
        EXPECT_EQ(reply.find_first_of("OK"), std::string::npos);
        EXPECT_EQ(reply.find("ERROR"), std::string::npos);
        break;
      case FaultCase::ClosedEmpty:
        EXPECT_TRUE(eof);
        EXPECT_EQ(reply, "");
        break;
      case FaultCase::ClosedPartial:
        EXPECT_TRUE(eof);
        EXPECT_FALSE(reply.empty());
        EXPECT_LT(CountMarkers(reply), c.markers);
        break;
      case FaultCase::Complete:
        EXPECT_EQ(CountMarkers(reply), c.markers);
        EXPECT_TRUE(IsHeader(Lines(reply).at(0)));
        break;
    }
    // Only a connection that is still open can show that the fault is spent. Cases that ended in a
    // close skip this part.
    if (!eof) {
      // Used up: the same command is answered normally on the same connection.
      const std::string again = Exchange(fd, c.command, done);
      EXPECT_EQ(CountMarkers(again), c.markers);
      EXPECT_NE(again, kError);
      EXPECT_NE(again.find_first_of("0123456789"), std::string::npos);
    }
    close(fd);
  }
}

// A flood goes on past any reply length without a marker, a line end or the error text, on
// TCP and on the pseudo-terminal; once the host leaves, the instrument serves the next one.
TEST(SimWire, FloodStreamsWithoutMarkersUntilTheHostLeaves) {
  SimProcess sim(With({"--serial"}));
  // 1048576 bytes, about 169 times the length of a full record.
  constexpr size_t kWellPastAnyReply = 1 << 20;
  for (const bool serial : {false, true}) {
    SCOPED_TRACE(serial ? "serial" : "tcp");
    const int fd = serial ? OpenRawTerminal(sim.ptyPath()) : ConnectTcp(sim.port());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sim.Control("fault ssid flood"), "ok fault ssid flood 1");
    // The condition looks at the size alone, since a flood offers neither a marker nor a line end
    // to stop at.
    const std::string flood = Exchange(
        fd, "ssid", [](const std::string& s) { return s.size() >= kWellPastAnyReply; });
    ASSERT_GE(flood.size(), kWellPastAnyReply);
    EXPECT_EQ(flood.find_first_of("OK\r\n"), std::string::npos);
    EXPECT_EQ(flood.find("ERROR"), std::string::npos);
    // Closing is what ends the flood. The serial pass and the final "ssid" then depend on the
    // simulator having recovered from the host leaving.
    close(fd);
  }
  const int fd = ConnectTcp(sim.port());
  EXPECT_EQ(Exchange(fd, "ssid"), "TEST-ID\r\n");
  close(fd);
}

// A claimed count: "dcnt" says it, and a copy of it streams whole records beyond the memory
// (the newest stored record over and over) for as long as the host reads; "claim off" ends it.
TEST(SimWire, ClaimedCountStreamsRecordsBeyondTheMemory) {
  SimProcess sim(With({"--records", "2"}));
  const int fd = ConnectTcp(sim.port());
  EXPECT_EQ(sim.Control("claim 999999999"), "ok claim 999999999");
  EXPECT_EQ(Exchange(fd, "dcnt"), "999999999 OK\r\n");
  const std::string newest = Exchange(fd, "upld 0 0", UntilMarkers(2));
  constexpr size_t kRecords = 40;
  const std::string copy = Exchange(fd, "upld 999999999 0", UntilMarkers(6 * kRecords));
  ASSERT_GE(copy.size(), kRecords * kRecordBytes);
  // Reading may stop beyond the fortieth record because the stream does not pause there. Cutting
  // at 40 * 6198 = 247920 bytes leaves whole records, as Lines requires.
  const std::vector<std::string> lines = Lines(copy.substr(0, kRecords * kRecordBytes));
  const std::array<Block, 6> first = CheckRecord(lines, 0);
  EXPECT_EQ(lines[0], Lines(newest).at(0));  // the newest stored record
  EXPECT_EQ(ParseBlock(Lines(newest).at(1)), first[0]);
  for (size_t r = 1; r < kRecords; ++r) EXPECT_EQ(CheckRecord(lines, 7 * r), first) << r;
  // The copy is still streaming, so this connection is given up and the count is read again on a
  // new one.
  close(fd);

  EXPECT_EQ(sim.Control("claim off"), "ok claim off");
  EXPECT_EQ(sim.Control("count"), "ok count 2");  // nothing was added or moved
  // One more than the accepted 999999999 is refused, and the following "dcnt" shows that it left
  // no claim behind.
  EXPECT_EQ(sim.Control("claim 1000000000").rfind("error", 0), 0u);
  const int again = ConnectTcp(sim.port());
  EXPECT_EQ(Exchange(again, "dcnt"), "2 OK\r\n");
  close(again);
}

TEST(SimWire, SilentFaultSwallowsOneCommandAndNamedFaultWaitsForItsCommand) {
  SimProcess sim(BaseArgs());
  const int fd = ConnectTcp(sim.port());
  EXPECT_EQ(sim.Control("fault next silent"), "ok fault next silent 1");
  // The last number is how often the fault strikes: two "mclr" commands fail and the third
  // succeeds. The commands sent before them do not use it up.
  EXPECT_EQ(sim.Control("fault mclr error 2"), "ok fault mclr error 2");
  // "dcnt" is swallowed: the first reply that arrives is that of "ssid".
  const std::string line = "dcnt\r\n";
  // Written directly because Exchange would wait for a reply that does not come. Had "dcnt" been
  // answered, "0 OK" would arrive ahead of the name.
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  EXPECT_EQ(Exchange(fd, "ssid"), "TEST-ID\r\n");
  EXPECT_EQ(Exchange(fd, "mclr"), kError);
  EXPECT_EQ(Exchange(fd, "mclr"), kError);
  EXPECT_EQ(Exchange(fd, "mclr"), "OK\r\n");
  EXPECT_EQ(sim.Control("fault meas drop always"), "ok fault meas drop always");
  EXPECT_EQ(sim.Control("clear-fault"), "ok faults cleared");
  EXPECT_EQ(sim.Control("fault next bogus"), "error unknown fault kind: bogus");
  // A normal answer here shows that neither the cleared fault nor the rejected one is in force.
  EXPECT_EQ(Exchange(fd, "ssid"), "TEST-ID\r\n");
  close(fd);
}

// Bytes that arrive on fd within ms (none when the line stays quiet).
std::string ArrivingWithin(int fd, int ms) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, ms) > 0) {
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    ms = 0;
  }
  return out;
}

// The timing controls change when bytes arrive, never which bytes.
TEST(SimWire, TimingControlsPaceRepliesWithoutChangingThem) {
  SimProcess sim(With({"--line-end-gap", "300"}));
  const int fd = ConnectTcp(sim.port());
  // Sends without reading, so that the tests can watch when the reply arrives. The assertion
  // returns from this lambda only, not from the test.
  auto send = [&](const std::string& command) {
    const std::string text = command + "\r\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  // From the command line: the final CR LF comes on its own, after the gap.
  send("upld 0 1");
  std::string reply;
  // Stops at the second marker without asking for a line end; UntilMarkers would wait for the
  // held-back CR LF and hide the gap.
  ASSERT_TRUE(ReadUntil(fd, reply, [](const std::string& r) { return CountMarkers(r) == 2; }));
  EXPECT_EQ(reply.substr(reply.size() - 2), "OK");
  reply += ArrivingWithin(fd, 0);
  reply += ArrivingWithin(fd, 2000);
  EXPECT_EQ(reply.substr(reply.size() - 4), "OK\r\n");
  // The complete reply becomes the reference that every later pacing of the same command must
  // reproduce.
  const std::string plain = reply;

  EXPECT_EQ(sim.Control("timing off"), "ok timing delay 0 lineend 0 pieces 0 seed 1 late none");
  EXPECT_EQ(Exchange(fd, "upld 0 1", UntilMarkers(2)), plain);
  EXPECT_EQ(sim.Control("timing pieces 30 7"), "ok timing delay 0 lineend 0 pieces 30 seed 7 late none");
  // Repeated because the pieces can be split differently each time, while the joined text must
  // stay the same.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Exchange(fd, "upld 0 1", UntilMarkers(2)), plain);
  EXPECT_EQ(sim.Control("timing bogus"), "error usage: timing [off | delay MS | lineend MS | pieces MAXGAP [SEED] | late COMMAND MS]");

  // One chosen command is answered late, once; the next command is answered after it, in order.
  EXPECT_EQ(sim.Control("timing off"), "ok timing delay 0 lineend 0 pieces 0 seed 1 late none");
  // The command itself contains spaces and numbers; the final number, 600, is the delay in
  // milliseconds.
  EXPECT_EQ(sim.Control("timing late upld 0 1 600"),
            "ok timing delay 0 lineend 0 pieces 0 seed 1 late upld 0 1 600");
  send("upld 0 1");
  send("ssid");
  // Silence for 200 ms, well inside the 600, also shows that the "ssid" reply does not overtake
  // the late one.
  EXPECT_EQ(ArrivingWithin(fd, 200), "");
  std::string both;
  // The 9 is the length of "TEST-ID" plus CR LF, so the wait covers both replies.
  ASSERT_TRUE(ReadUntil(fd, both, [&](const std::string& r) { return r.size() >= plain.size() + 9; }));
  EXPECT_EQ(both, plain + "TEST-ID\r\n");
  EXPECT_EQ(Exchange(fd, "upld 0 1", UntilMarkers(2)), plain);  // used up
  EXPECT_EQ(sim.Control("timing delay 300"), "ok timing delay 300 lineend 0 pieces 0 seed 1 late none");
  send("ssid");
  EXPECT_EQ(ArrivingWithin(fd, 100), "");
  EXPECT_EQ(ArrivingWithin(fd, 2000), "TEST-ID\r\n");
  close(fd);
}

TEST(SimWire, NewConnectionReplacesTheCurrentOne) {
  SimProcess sim(BaseArgs());
  const int first = ConnectTcp(sim.port());
  EXPECT_EQ(Exchange(first, "ssid"), "TEST-ID\r\n");
  const int second = ConnectTcp(sim.port());
  EXPECT_EQ(Exchange(second, "ssid"), "TEST-ID\r\n");
  bool eof = false;
  std::string rest;
  // The condition is never true, so bytes alone cannot end this read; the eof flag tells whether
  // the other side closed.
  ReadUntil(first, rest, [](const std::string&) { return false; }, &eof);
  EXPECT_TRUE(eof) << "the replaced connection is closed";
  close(first);
  close(second);
}

TEST(SimWire, SerialSideAnswersOnThePseudoTerminalAndHangsUpOnDrop) {
  // Declared before the simulator and therefore destroyed after it, so the folder still exists
  // while the process uses the link and the control socket in it.
  TempFolder folder;
  const std::string link = (folder.path() / "ttySIM").string();
  const std::string control = (folder.path() / "control.sock").string();
  SimProcess sim({"--serial", "--link", link, "--control", control, "--no-stdin", "--meas-delay", "0",
                  "--records", "2"});
  ASSERT_FALSE(sim.ptyPath().empty());
  int fd = OpenRawTerminal(link);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Exchange(fd, "dcnt"), "2 OK\r\n");
  EXPECT_EQ(Exchange(fd, "meas", UntilMarkers(6)).size(), kRecordBytes);

  // The UNIX control socket arms a drop: the terminal hangs up and a new one is announced.
  const int ctl = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; as the structure was zeroed, the path stays
  // terminated.
  std::strncpy(address.sun_path, control.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(connect(ctl, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Control answers end in a bare LF, so the usual wait for CR LF would not recognise them.
  EXPECT_EQ(Exchange(ctl, "fault next drop", [](const std::string& s) { return s.find('\n') != std::string::npos; }),
            "ok fault next drop 1\n");
  bool eof = false;
  EXPECT_EQ(Exchange(fd, "ssid", UntilLineEnd, &eof), "");
  EXPECT_TRUE(eof);
  close(fd);
  // Reading the announcement before opening the link again makes sure that the new terminal exists
  // by then.
  const std::string announced = sim.ReadLine();
  EXPECT_EQ(announced.rfind("pty /dev/", 0), 0u) << announced;
  fd = OpenRawTerminal(link);  // the link follows the new terminal
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Exchange(fd, "dcnt"), "2 OK\r\n");
  close(fd);

  EXPECT_EQ(Exchange(ctl, "quit", [](const std::string& s) { return s.find('\n') != std::string::npos; }),
            "ok quit\n");
  close(ctl);
  EXPECT_EQ(sim.Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(link)) << "the link is removed at exit";
}

TEST(SimWire, EndsOnSigtermAndOnQuit) {
  SimProcess terminated(BaseArgs());
  const int fd = ConnectTcp(terminated.port());
  EXPECT_EQ(Exchange(fd, "ssid"), "TEST-ID\r\n");
  // The client stays connected until after this call, so the exit is tested with a live
  // connection.
  EXPECT_EQ(terminated.Terminate(), 0) << "SIGTERM with a client connected";
  close(fd);

  SimProcess quitted(BaseArgs());
  EXPECT_EQ(quitted.Control("ping"), "ok pong");
  EXPECT_EQ(quitted.Control("quit"), "ok quit");
  EXPECT_EQ(quitted.Wait(), 0);
}

// The helper of every suite: a simulator that ends before "ready" is reported with its
// status instead of a test hanging on it or running against nothing.
TEST(SimWire, ASimulatorThatCannotStartIsNotReadyAndSaysWhy) {
  // The two cases fail for different reasons, a bad option and a link that cannot be created, and
  // are told apart by exit status 2 and 1.
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--port", "0", "--no-such-option"}, "exit status 2"},
      {{"--link", "/nonexistent-folder/tty", "--no-stdin"}, "exit status 1"},
  };
  for (const auto& c : cases) {
    SimProcess sim(c.args);
    EXPECT_FALSE(sim.ready()) << c.reason;
    EXPECT_NE(sim.failure().find(c.reason), std::string::npos) << sim.failure();
    // With no simulator running, a control command gives an empty answer, so a comparison with an
    // expected "ok" fails.
    EXPECT_EQ(sim.Control("ping"), "") << c.reason;
  }
  // The counter-check: a normal start must report ready and leave the failure text empty.
  SimProcess started(BaseArgs());
  EXPECT_TRUE(started.ready()) << started.failure();
  EXPECT_TRUE(started.failure().empty());
}

}  // namespace
}  // namespace orvane::simtest
