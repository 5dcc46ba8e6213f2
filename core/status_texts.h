// The texts of the window's status area beside the link picture: the instrument's record
// count, why the link is down (a few words, and the details for the tool tip), and for a few
// seconds what was written where. Every text is a named constant here, so that a view may
// translate them.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "device/device_request.h"

namespace orvane {

constexpr const char* kMemoryCountFormat = "本体メモリ: %d件";
constexpr const char* kMemoryCountUnknownText = "本体メモリ: —";

constexpr const char* kCommandFormat = "%s: %s";  // brief reason, command
constexpr const char* kCommandLineFormat = "\nコマンド: %s";
constexpr const char* kLinkTargetFormat = "\n接続先: %s";
constexpr const char* kLastGoodExchangeFormat = "\n最後の正常な通信: %s";
constexpr const char* kNoGoodExchangeText = "なし";

constexpr const char* kExportWrittenFormat = "書き出しました: %s (%s)";      // file, folder (ASCII brackets: the path reads alike in either language)
constexpr const char* kFilesWrittenFormat = "%zu件を書き出しました: %s";    // count, folder
constexpr const char* kReportWrittenFormat = "レポートを保存しました: %s (%s)";
constexpr const char* kChartWrittenFormat = "グラフを保存しました: %s (%s)";
constexpr const char* kBackUpStoredFormat = "BackUpに%zu件保存しました";
// How long such a notice stays before the area shows the link's state again.
constexpr std::chrono::seconds kNoticeDuration{6};

// Why the link is down, as the operator is told.
enum class LinkProblem {
  NoAnswer,       // nothing answered in time
  Refused,        // the address refused the connection
  PortMissing,    // no such serial port
  PortBusy,       // the port is in use
  NoPermission,   // the port may not be opened
  NotSerialPort,  // the path is no serial line
  Unreachable,    // no route to the address
  BadTarget,      // the address or port is none
  ErrorReply,     // the instrument answered with its error reply
  BadReply,       // a reply of the wrong shape or length, or out of step
  Closed,         // the instrument closed the connection or hung up
  IoError,        // the port or socket reported an error
  Other,
};

LinkProblem ProblemOfOpenError(int error);
LinkProblem ProblemOfFailure(FailureReason reason);

struct LinkDown {
  LinkProblem problem = LinkProblem::Other;
  std::string command;  // the command whose exchange failed; empty when no link was made
  int error = 0;        // the errno value of a link that could not be made
};

// "応答なし: dcnt", "接続拒否".
std::string LinkDownBrief(const LinkDown& down);
// The tool tip: the reason in a sentence, the command, the target and the time of the last
// good exchange (local time; none when there was none).
std::string LinkDownDetail(const LinkDown& down, const std::string& target,
                           std::optional<std::chrono::system_clock::time_point> lastGood);

std::string MemoryCountText(std::optional<int> count);

// What the status area says for a while after something was written.
struct StatusText {
  std::string text;
  std::string toolTip;
};

enum class WrittenKind { Export, Report, Chart };
StatusText WrittenNotice(WrittenKind kind, const std::filesystem::path& file);
StatusText FilesWrittenNotice(size_t files, const std::filesystem::path& folder);
StatusText BackUpStoredNotice(size_t records, const std::filesystem::path& folder);

}  // namespace orvane
