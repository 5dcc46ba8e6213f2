/*
 * Turns link failures and finished writes into text for the operator. An errno value from opening
 * and a failure reason from an exchange are both reduced to a LinkProblem, which selects a row in
 * one table with a brief wording and a full sentence. LinkDownBrief and LinkDownDetail build on
 * that row, while the notices pair a message with a path for the tool tip. No state is kept
 * between calls; the arguments have to match the placeholders of the header's formats in order and
 * type.
 */
#include "core/status_texts.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "foundation/text_io.h"

namespace orvane {
namespace {

struct ProblemTexts {
  LinkProblem problem;
  const char* brief;
  const char* sentence;
};

// The row for Other has to stay last, because TextsOf falls back to the last row for a problem
// that has none. A new LinkProblem needs its own row here, or it reads as Other.
constexpr ProblemTexts kProblemTexts[] = {
    {LinkProblem::NoAnswer, "応答なし", "本体から応答がありません"},
    {LinkProblem::Refused, "接続拒否", "接続を拒否されました"},
    {LinkProblem::PortMissing, "ポートなし", "ポートが見つかりません"},
    {LinkProblem::PortBusy, "ポート使用中", "ポートは他のプログラムが使用中です"},
    {LinkProblem::NoPermission, "権限なし", "ポートを開く権限がありません"},
    {LinkProblem::NotSerialPort, "ポート不正", "シリアルポートではありません"},
    {LinkProblem::Unreachable, "到達不能", "接続先に届きません"},
    {LinkProblem::BadTarget, "接続先不正", "接続先の指定が正しくありません"},
    {LinkProblem::ErrorReply, "エラー応答", "本体がエラーを返しました"},
    {LinkProblem::BadReply, "不正な応答", "本体の応答が正しくありません"},
    {LinkProblem::Closed, "切断", "本体が接続を切りました"},
    {LinkProblem::IoError, "通信エラー", "通信中にエラーが起きました"},
    {LinkProblem::Other, "接続不可", "接続できません"},
};

const ProblemTexts& TextsOf(LinkProblem problem) {
  for (const ProblemTexts& texts : kProblemTexts) {
    if (texts.problem == problem) return texts;
  }
  return kProblemTexts[std::size(kProblemTexts) - 1];
}

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // Fills the caller's own buffer, unlike localtime, whose shared result another thread could
  // overwrite.
  localtime_r(&seconds, &local);
  char text[32];
  // A four-digit year gives 19 characters and the terminator, well within the 32 bytes.
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

// For /data/out/a.csv the text names a.csv with /data/out in brackets, and the tool tip holds the
// whole path.
StatusText FileNotice(const char* format, const std::filesystem::path& file) {
  return {FormatC(format, file.filename().string().c_str(), file.parent_path().string().c_str()), file.string()};
}

}  // namespace

LinkProblem ProblemOfOpenError(int error) {
  switch (error) {
    case ECONNREFUSED: return LinkProblem::Refused;
    case ENOENT:
    case ENODEV:
    case ENXIO: return LinkProblem::PortMissing;
    case EBUSY: return LinkProblem::PortBusy;
    case EACCES:
    case EPERM: return LinkProblem::NoPermission;
    case ENOTTY: return LinkProblem::NotSerialPort;
    case ETIMEDOUT: return LinkProblem::NoAnswer;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EADDRNOTAVAIL: return LinkProblem::Unreachable;
    case EINVAL: return LinkProblem::BadTarget;
    // Any errno value not listed, 0 included, becomes Other.
    default: return LinkProblem::Other;
  }
}

LinkProblem ProblemOfFailure(FailureReason reason) {
  switch (reason) {
    case FailureReason::TimedOut: return LinkProblem::NoAnswer;
    case FailureReason::ConnectionClosed: return LinkProblem::Closed;
    case FailureReason::ErrorReply: return LinkProblem::ErrorReply;
    case FailureReason::ReplyTooLong:
    case FailureReason::ShortReply:
    case FailureReason::MalformedReply:
    case FailureReason::ReplyOutOfStep: return LinkProblem::BadReply;
    case FailureReason::SendFailed:
    case FailureReason::ReadFailed: return LinkProblem::IoError;
    // Reasons without a case of their own, such as Stopped, are shown as Other.
    default: return LinkProblem::Other;
  }
}

std::string LinkDownBrief(const LinkDown& down) {
  const char* brief = TextsOf(down.problem).brief;
  return down.command.empty() ? std::string(brief) : FormatC(kCommandFormat, brief, down.command.c_str());
}

std::string LinkDownDetail(const LinkDown& down, const std::string& target,
                           std::optional<std::chrono::system_clock::time_point> lastGood) {
  std::string detail = TextsOf(down.problem).sentence;
  // An error of 0 means there is no system error to explain. The system's wording stays on the
  // sentence's line, whereas the parts added below each begin with a line break.
  if (down.error != 0) detail += FormatC(" (%s)", std::strerror(down.error));
  if (!down.command.empty()) detail += FormatC(kCommandLineFormat, down.command.c_str());
  detail += FormatC(kLinkTargetFormat, target.c_str());
  // The temporary string from LocalTimeText lives until the end of this statement, so its c_str()
  // is valid while FormatC reads it.
  detail += FormatC(kLastGoodExchangeFormat, lastGood ? LocalTimeText(*lastGood).c_str() : kNoGoodExchangeText);
  return detail;
}

std::string MemoryCountText(std::optional<int> count) {
  // A count of 0 is a known count and is shown as such; only a missing value gives the dash.
  return count ? FormatC(kMemoryCountFormat, *count) : std::string(kMemoryCountUnknownText);
}

StatusText WrittenNotice(WrittenKind kind, const std::filesystem::path& file) {
  switch (kind) {
    case WrittenKind::Report: return FileNotice(kReportWrittenFormat, file);
    case WrittenKind::Chart: return FileNotice(kChartWrittenFormat, file);
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case WrittenKind::Export: break;
  }
  return FileNotice(kExportWrittenFormat, file);
}

StatusText FilesWrittenNotice(size_t files, const std::filesystem::path& folder) {
  return {FormatC(kFilesWrittenFormat, files, folder.string().c_str()), folder.string()};
}

StatusText BackUpStoredNotice(size_t records, const std::filesystem::path& folder) {
  // The text gives just the number of records; the folder appears in the tool tip alone.
  return {FormatC(kBackUpStoredFormat, records), folder.string()};
}

}  // namespace orvane
