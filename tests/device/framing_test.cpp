// The reply framing rules: marker counting, expected counts, trimming, time-outs, the count of
// a "dcnt" reply and when a collected reply is complete.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "device/command_engine.h"
#include "device/command_table.h"
#include "device/protocol.h"
#include "device/request_plan.h"

namespace orvane {
namespace {

TEST(Framing, CommandLineEndsInCrLf) {
  EXPECT_EQ(BuildCommandLine("dcnt"), std::string("dcnt\r\n"));
  // Nine characters of command plus CR and LF make the 11 bytes.
  EXPECT_EQ(BuildCommandLine("upld 12 0").size(), 11u);
}

// A marker is the exact upper-case pair, taken from left to right. In "OOKK" the inner pair counts
// once and the outer O and K do not join into a second one; "ok" and "O K" count as nothing.
TEST(Framing, CountOkCountsNonOverlappingMarkers) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {{"", 0}, {"OK", 1}, {"OKOK", 2}, {"OOKK", 1}, {"OKK", 1}, {"ok", 0},
               {"12 OK", 1}, {"O K", 0}, {"00FFOK00FFOK", 2}};
  for (const Case& c : cases) EXPECT_EQ(CountOk(c.text), c.count) << c.text;
}

// `scan` carries the search position from call to call. It has to let an O at the end of one piece
// pair with the K that opens the next, without counting an earlier marker again.
TEST(Framing, CountOkFromFindsMarkersSplitBetweenPieces) {
  std::string text;
  size_t scan = 0;
  int total = 0;
  // Joined, the pieces read "12OK34OKOKO": two markers are split across pieces, one is whole, the
  // empty piece adds nothing and the last O stays unpaired.
  for (const char* piece : {"12O", "K34O", "", "KOK", "O"}) {
    text += piece;
    total += CountOkFrom(text, &scan);
  }
  EXPECT_EQ(total, 3);
  EXPECT_EQ(total, CountOk(text));
}

// The arguments matter as much as the command word. An upload of n records expects 6 x n markers
// (12 gives 72), but a count of 0 expects 2, and an upload lacking its second argument expects
// none. Text that matches no known form, such as "meas x" or the upper-case "DCNT", falls back to
// one marker.
TEST(Framing, ExpectedOkCountByCommand) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"meas", 6},          {"meas w", 2},        {"meas d", 2},      {"upld 0 0", 2},
      {"upld 0 1", 2},      {"upld 0 2", 2},      {"upld 12 0", 72},  {"upld 3 1", 18},
      {"upld 12", 0},       {"upld", 0},          {"ssid", 0},        {"sht", 0},
      {"rtc", 0},           {"dcnt", 0},          {"fram 1 0", 1},    {"fram 1 5f", 1},
      {"rtc 30 02 01 08 05 00", 1}, {"mclr", 1}, {"meas x", 1},     {"DCNT", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpectedOkCount(c.text), c.expected) << c.text;
}

TEST(Framing, TrimReplyKeepsUpToTheExpectedMarker) {
  struct Case {
    const char* text;
    // For an upload this count sets the number of markers to keep, ahead of the one in the
    // command: "upld 2 0" with 1 keeps six markers, where the command's own 2 would allow twelve
    // and leave all seven.
    int deviceCount;
    const char* reply;
    const char* trimmed;
  } cases[] = {
      {"meas", 0, "aOKbOKcOKdOKeOKfOKgOKtail", "aOKbOKcOKdOKeOKfOK"},  // seventh cut off
      {"meas", 0, "aOKbOKc", "aOKbOK"},                                // fewer: up to the last
      {"meas", 0, "no marker", ""},
      {"meas w", 0, "aOKbOKcOK", "aOKbOK"},
      {"upld 0 1", 0, "hOKvOKx", "hOKvOK"},
      {"upld 2 0", 1, "1OK2OK3OK4OK5OK6OK7OK", "1OK2OK3OK4OK5OK6OK"},  // 6 x deviceCount
      {"upld 2 0", 0, "1OKrest", "1OKrest"},                           // count 0: untouched
      {"dcnt", 0, "3 OK", "3 OK"},
      {"ssid", 0, "ORVANE OK x", "ORVANE OK x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimReply(c.text, c.reply, c.deviceCount), c.trimmed) << c.text << " " << c.reply;
  }
}

// An upload's time-out follows the device count passed in, not the number in the command: "upld 9
// 0" gives 140000 ms with 9 but the held maximum with INT32_MAX. It does not grow in proportion
// either, as 25 records get just twice the time of 9.
TEST(Framing, ReplyTimeoutByCommand) {
  struct Case {
    const char* text;
    int deviceCount;
    int ms;
  } cases[] = {{"meas", 0, 8000},       {"meas w", 0, 8000},      {"meas d", 0, 8000},
               {"upld 0 0", 0, 4000},   {"upld 25 1", 25, 280000}, {"upld 9 0", 9, 140000},
               {"dcnt", 0, 5000},       {"ssid", 0, 1000},        {"fram 1 3", 0, 1000},
               {"upld 9 0", INT32_MAX, INT32_MAX}};  // held, not overflowed
  for (const Case& c : cases) EXPECT_EQ(ReplyTimeout(c.text, c.deviceCount), c.ms) << c.text;
}

// A request's first command framed by the default row (one marker, one second) would wait for
// the wrong end of its reply.
TEST(Framing, EveryRequestStartsWithACommandOfTheTable) {
  // SetClock is the upper bound of this loop, so a kind declared after it is covered once the
  // bound moves with it.
  for (int kind = 0; kind <= static_cast<int>(RequestKind::SetClock); ++kind) {
    const RequestPlan& plan = PlanFor(static_cast<RequestKind>(kind));
    // Catches a plan list whose order has drifted from the enum, which would hand a request
    // another request's commands.
    EXPECT_EQ(static_cast<int>(plan.kind), kind);
    // An entry with empty text is the default row, so this shows that the command was really
    // found.
    EXPECT_FALSE(CommandEntryFor(plan.command).text.empty()) << plan.command;
  }
}

// The allowance comes from the record count in the command. A count of 0 adds nothing, so that
// upload keeps the plain cap.
TEST(Framing, ReplyCapAllowsAnUploadPerRecord) {
  EXPECT_EQ(ReplyCap("meas"), kReplyCapBytes);
  EXPECT_EQ(ReplyCap("upld 0 0"), kReplyCapBytes);
  EXPECT_EQ(ReplyCap("upld 12 0"), kReplyCapBytes + 12 * kUploadBytesPerRecord);
}

TEST(Framing, RecordCountIsTheNumberBeforeTheFirstSpace) {
  EXPECT_EQ(ParseRecordCount("12 OK"), 12);
  EXPECT_EQ(ParseRecordCount("3 records"), 3);
  // The space is required: digits that end without one may be a count still arriving, so they give
  // 0. A leading space leaves nothing in front of it and gives 0 too.
  EXPECT_EQ(ParseRecordCount("12"), 0);
  EXPECT_EQ(ParseRecordCount(" 12 OK"), 0);
  EXPECT_EQ(ParseRecordCount(""), 0);
  EXPECT_EQ(ParseRecordCount("99999999999 OK"), INT32_MAX);  // held, not wrapped
}

// The limit is on digits, not on value: 1234567890 would fit an int32 but has ten digits and is
// refused, while nine are accepted. A clock reply fails at its first slash, although a space
// follows later.
TEST(Framing, CountReplyIsDigitsAndASpace) {
  struct Case {
    const char* reply;
    bool count;
  } cases[] = {{"3 OK", true},   {"12 OK", true},     {"3 ", true},   {"3 records", true},
               {"3", false},     {"", false},         {" 3", false},  {"OK", false},
               {"3OK", false},   {"abcde", false},    {"2023/05/01 12:00:00", false},
               {"123456789 OK", true}, {"1234567890 OK", false}};
  for (const Case& c : cases) EXPECT_EQ(IsCountReply(c.reply), c.count) << c.reply;
}

TEST(Framing, ReplyPiecesLoseLineEndsAndEndAtNul) {
  ReplyText reply;
  AppendReplyPiece(reply, "\r\n3");  // a line end ahead of the text does not end a line
  EXPECT_FALSE(LineEnded(reply));
  AppendReplyPiece(reply, " O");
  AppendReplyPiece(reply, "K\r");
  // The CR alone ends the line; its LF comes with the next piece and must not count as another
  // line.
  EXPECT_TRUE(LineEnded(reply));
  EXPECT_EQ(reply.text, "3 OK");
  // The marker is counted although its O and K came in separate pieces.
  EXPECT_EQ(reply.okCount, 1);
  // The explicit length of 6 is needed, since a view built from the bare literal would stop at the
  // NUL and never carry "cd".
  AppendReplyPiece(reply, std::string_view("\nab\0cd", 6));
  EXPECT_EQ(reply.text, "3 OKab");
  // A line counts once it has text, so the unfinished "ab" is the second, and the CR LF ahead of
  // the "3" added none.
  EXPECT_EQ(reply.lines, 2);
  EXPECT_FALSE(LineEnded(reply));
  // Raw bytes include line ends and what follows the NUL: 3 + 2 + 2 + 6 = 13, against six
  // characters of text.
  EXPECT_EQ(reply.rawBytes, 13u);
}

TEST(Framing, AssessReplyByRule) {
  const ReplyRule meas = ReplyRuleFor("meas", LinkKind::Tcp);
  const ReplyRule tcpCount = ReplyRuleFor("dcnt", LinkKind::Tcp);
  const ReplyRule tcpSsid = ReplyRuleFor("ssid", LinkKind::Tcp);
  const ReplyRule serialSsid = ReplyRuleFor("ssid", LinkKind::Serial);
  const ReplyRule mclr = ReplyRuleFor("mclr", LinkKind::Serial);
  // `padTo` raises just the raw byte count, which imitates a flood without building one. The cap
  // is judged on raw bytes, and reaching it exactly is already Invalid.
  auto text = [](std::initializer_list<std::string_view> pieces, size_t padTo = 0) {
    ReplyText reply;
    for (std::string_view piece : pieces) AppendReplyPiece(reply, piece);
    if (reply.rawBytes < padTo) reply.rawBytes = padTo;
    return reply;
  };
  // The moment says why the reply is being judged: a piece just came, the line went quiet, or the
  // time-out passed. The same bytes can get different answers, as "ID\r\n" over TCP is NeedMore on
  // a piece and Complete at the time-out.
  const ReplyMoment piece{}, quiet{true, false}, timeUp{false, true};
  struct Case {
    const char* name;
    const ReplyRule& rule;
    ReplyText reply;
    ReplyMoment moment;
    // Where no markers are expected, quiet or time-out completes a reply only if its line has
    // ended; a bare "ID" stays NeedMore. An error text is Invalid under either kind of rule.
    ReplyState state;
  } cases[] = {
      {"meas 5 markers", meas, text({"1OK2OK3OK4OK5OK"}), piece, ReplyState::NeedMore},
      {"meas 6 markers", meas, text({"1OK2OK3OK4OK5OK6O", "K"}), piece, ReplyState::Complete},
      {"meas flood", meas, text({"x"}, kReplyCapBytes), piece, ReplyState::Invalid},
      {"error reply", mclr, text({"ERROR: invalid command"}), piece, ReplyState::Invalid},
      {"error reply, no markers expected", serialSsid, text({"ERROR: invalid command\r\n"}),
       quiet, ReplyState::Invalid},
      {"dcnt before CR", tcpCount, text({"3"}), piece, ReplyState::NeedMore},
      {"dcnt, stray CR ahead of the count", tcpCount, text({"\r", "\n"}), piece,
       ReplyState::NeedMore},
      {"dcnt at CR", tcpCount, text({"\r\n", "3 records\r"}), piece, ReplyState::Complete},
      {"tcp ssid waits", tcpSsid, text({"ID\r\n"}), piece, ReplyState::NeedMore},
      {"tcp ssid at time-out", tcpSsid, text({"ID\r\n"}), timeUp, ReplyState::Complete},
      {"tcp ssid cut at time-out", tcpSsid, text({"ID"}), timeUp, ReplyState::NeedMore},
      {"tcp ssid flood", tcpSsid, text({"ID"}, kReplyCapBytes), piece, ReplyState::Invalid},
      {"serial ssid before quiet", serialSsid, text({"ID\r\n"}), piece, ReplyState::NeedMore},
      {"serial ssid quiet", serialSsid, text({"ID\r\n"}), quiet, ReplyState::Complete},
      {"serial ssid quiet, no line end", serialSsid, text({"ID"}), quiet, ReplyState::NeedMore},
      {"serial quiet, nothing", serialSsid, text({}), quiet, ReplyState::NeedMore},
      {"mclr OK", mclr, text({"OK\r\n"}), piece, ReplyState::Complete},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AssessReply(c.rule, c.reply, c.moment), c.state) << c.name;
  }
}

// The year is cut to its last two digits and each field is padded to two, in the order year,
// month, day, hour, minute, second.
TEST(Framing, ClockSettingLine) {
  EXPECT_EQ(ClockSettingCommand(2030, 2, 1, 8, 5, 0), "rtc 30 02 01 08 05 00");
  EXPECT_EQ(ClockSettingCommand(2024, 5, 17, 13, 45, 9), "rtc 24 05 17 13 45 09");
}

TEST(Framing, CalibrationBytesWithoutMarkers) {
  EXPECT_EQ(RemoveOkMarkers("3FOK"), "3F");
  // Just the marker goes; the space before it stays, so a caller comparing or parsing the byte has
  // to allow for it.
  EXPECT_EQ(RemoveOkMarkers("3F OK"), "3F ");
  EXPECT_EQ(RemoveOkMarkers("OKOK"), "");
}

}  // namespace
}  // namespace orvane
