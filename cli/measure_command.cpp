// orvane-cli measure: the device link without a window. Connects with the same worker the GUI
// uses, runs the connection sequence, then measures samples (or a reference, or copies, moves
// or clears the instrument's memory) and stores them as the GUI would.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "cli/commands.h"
#include "cli/folder_lock.h"
#include "core/windowless.h"
#include "device/device.h"
#include "spectral/spectral.h"
#include "store/store.h"

namespace orvane::cli {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;
constexpr int kExitNoInstrument = 3;
constexpr int kExitLinkFailure = 4;

enum class Action { Measure, White, Dark, Copy, Move, Clear };

struct MeasureOptions {
  LinkTarget target;
  std::string where;  // for messages
  Action action = Action::Measure;
  long count = 1;
  bool countGiven = false;
  double timeoutSeconds = 10;
};

// Bounds that keep a typo from turning into a job that never ends (or a deadline that overflows
// into the past and reports no instrument at once).
constexpr long kMaxCount = 1000000;
constexpr double kMaxTimeoutSeconds = 86400;

bool ParseTcpTarget(const std::string& text, LinkTarget& target) {
  std::string host = text;
  target.port = kDefaultDevicePort;
  size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
        port.size() > 5) {
      return false;
    }
    target.port = static_cast<int>(ParseLongPrefix(port));
    if (target.port <= 0 || target.port > 65535) return false;
  }
  if (host == "localhost") host = "127.0.0.1";
  if (!IsValidIpv4Address(host)) return false;
  target.address = host;
  target.connectionType = 1;
  return true;
}

// A whole decimal number of seconds ("2", "0.5"); trailing text is an error, not ignored.
bool ParseSeconds(const std::string& text, double& seconds) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(seconds);
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "orvane-cli measure: %s\n", message.c_str());
  return false;
}

bool ParseOptions(const Args& args, MeasureOptions& options) {
  bool haveLink = false, haveFolder = false, haveTimeout = false;
  std::string actionName;
  std::string folder;  // "" for the current folder
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    std::string v;
    auto value = [&](bool given) {
      if (given) return Fail((name == "--tcp" || name == "--serial" ? "--tcp or --serial" : name) + " given twice");
      if (i + 1 >= args.size() || args[i + 1].empty()) return Fail(name + " needs a value");
      v = args[++i];
      return true;
    };
    if (name == "--tcp") {
      if (!value(haveLink)) return false;
      if (!ParseTcpTarget(v, options.target))
        return Fail("--tcp needs an IPv4 address[:port] with a port 1..65535, not \"" + v + "\"");
      options.where = options.target.address + ":" + std::to_string(options.target.port);
      haveLink = true;
    } else if (name == "--serial") {
      if (!value(haveLink)) return false;
      options.target.connectionType = 0;
      options.target.serialDevice = v;
      options.where = v;
      haveLink = true;
    } else if (name == "--program-folder") {
      if (!value(haveFolder)) return false;
      folder = v;
      haveFolder = true;
    } else if (name == "--count") {
      if (!value(options.countGiven)) return false;
      options.countGiven = true;
      options.count = v.size() <= 7 && v.find_first_not_of("0123456789") == std::string::npos
                          ? ParseLongPrefix(v)
                          : 0;
      if (options.count < 1 || options.count > kMaxCount)
        return Fail("--count must be a whole number from 1 to " + std::to_string(kMaxCount) + ", not \"" + v + "\"");
    } else if (name == "--timeout") {
      if (!value(haveTimeout)) return false;
      haveTimeout = true;
      if (!ParseSeconds(v, options.timeoutSeconds) || !(options.timeoutSeconds > 0) ||
          options.timeoutSeconds > kMaxTimeoutSeconds)
        return Fail("--timeout must be seconds above 0 and at most 86400, not \"" + v + "\"");
    } else if (name == "--white" || name == "--dark" || name == "--copy" || name == "--move" ||
               name == "--clear") {
      if (!actionName.empty())
        return Fail("give at most one of --white, --dark, --copy, --move, --clear (" + actionName + " and " + name + ")");
      actionName = name;
      options.action = name == "--white"  ? Action::White
                       : name == "--dark" ? Action::Dark
                       : name == "--copy" ? Action::Copy
                       : name == "--move" ? Action::Move
                                          : Action::Clear;
    } else {
      return Fail("unknown argument \"" + name + "\"");
    }
  }
  if (!haveLink) return Fail("give --tcp HOST[:PORT] or --serial DEVICE");
  // The worker gets an absolute folder; a current folder that was removed has no path at all
  // (the throwing overloads used to abort the tool here).
  std::error_code ec;
  options.target.programFolder =
      folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(folder, ec);
  if (ec) return Fail("cannot resolve the program folder \"" + (folder.empty() ? "." : folder) + "\": " + ec.message());
  if (options.countGiven && options.action != Action::Measure)
    return Fail("--count applies to measuring samples, not to " + actionName);
  return true;
}

// A serial device that exists but is no terminal would only fail again and again until the
// time-out and then be reported as a silent instrument. A missing device is waited for (it
// may be plugged in).
bool CheckSerialDevice(const std::string& device) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(device, ec);
  if (ec || !std::filesystem::exists(status)) return true;
  if (!std::filesystem::is_character_file(status))
    return Fail("--serial " + device + " is not a serial device (not a character device)");
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // busy or not permitted yet: the link reports it by its time-out
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  if (!terminal) return Fail("--serial " + device + " is not a serial device (not a terminal)");
  return true;
}

// The folders this run writes into must take a file before the instrument is touched: a move
// deletes the records from the instrument's memory whether or not they could be stored.
bool CheckWritableFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    return Fail("cannot store into " + folder.string() + ": " + (ec ? ec.message() : "a file of that name exists"));
  std::string probe = (folder / ".orvane-cli-XXXXXX").string();
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return Fail("cannot store into " + folder.string() + ": " + std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool CheckFolders(const MeasureOptions& options) {
  const std::filesystem::path& program = options.target.programFolder;
  if (!CheckWritableFolder(program)) return false;
  if (options.action == Action::Measure) return CheckWritableFolder(SampleFolderPath(program, SampleFolder::DataBase));
  if (options.action == Action::Copy || options.action == Action::Move)
    return CheckWritableFolder(SampleFolderPath(program, SampleFolder::BackUp));
  return true;
}

// A sample file whose index line could not be written is on disk but not in the list: it is
// kept (never deleted) and named so that the operator can take it back.
void ReportUnstored(const std::filesystem::path& programFolder, const std::vector<UnstoredSample>& unstored) {
  std::fprintf(stderr, "orvane-cli measure: %zu sample(s) received but not stored in %s:\n", unstored.size(),
               programFolder.c_str());
  for (const UnstoredSample& u : unstored) {
    std::error_code ec;
    const bool kept = std::filesystem::is_regular_file(programFolder / u.file, ec);
    const std::string why = u.error == kErrorNotCp932 ? "a text has no code page 932 form" : std::strerror(u.error);
    std::fprintf(stderr, "  %s: %s (%s)\n", u.file.c_str(),
                 kept ? "written, but DataList.csv could not be updated; the file is kept, not listed"
                      : "not written",
                 why.c_str());
  }
}

// A copy or move takes minutes over serial: on a terminal, standard error shows the bytes
// received and then the records stored, one line rewritten in place (only when the
// percentage moves). Called on the worker thread only.
class TerminalProgress {
 public:
  void Show(const char* what, size_t done, size_t total) {
    const int percent = total ? static_cast<int>(done * 100 / total) : 100;
    if (std::string_view(what) == last_ && percent == percent_) return;
    last_ = what;
    percent_ = percent;
    std::fprintf(stderr, "\r%s %zu / %zu (%d%%)", what, done, total, percent);
    if (done >= total) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  std::string last_;
  int percent_ = -1;
};

// What to ask the instrument for an action; Measure is placed once per sample.
DeviceRequest RequestOf(Action action) {
  switch (action) {
    case Action::White: return {RequestKind::MeasureWhite};
    case Action::Dark: return {RequestKind::MeasureDark};
    case Action::Copy: return {RequestKind::CopyAll};
    case Action::Move: return {RequestKind::MoveAll};
    case Action::Clear: return {RequestKind::ClearMemory};
    case Action::Measure: break;
  }
  return {RequestKind::Measure};
}

std::string StageOf(Action action) {
  switch (action) {
    case Action::White: return "the white reference";
    case Action::Dark: return "the dark reference";
    case Action::Copy: return "the copy of the memory";
    case Action::Move: return "the move of the memory";
    case Action::Clear: return "the memory clear";
    case Action::Measure: break;
  }
  return "the measurement";
}

// Why a request failed, for the message: the reason and the command line it came from.
std::string WhyFailed(const DeviceResult& result) {
  std::string why(FailureReasonText(result.failure));
  if (!result.failedCommand.empty()) why += " (\"" + result.failedCommand + "\")";
  return why;
}

}  // namespace

int RunMeasure(const Args& args) {
  MeasureOptions options;
  if (!ParseOptions(args, options)) return kExitBadInput;
  if (options.target.connectionType == 0 && !CheckSerialDevice(options.target.serialDevice))
    return kExitBadInput;
  if (!CheckFolders(options)) return kExitBadInput;
  const std::filesystem::path& programFolder = options.target.programFolder;
  const FolderLock lock(programFolder);
  if (!lock.Held("measure", programFolder)) return kExitBadInput;

  const bool showProgress = (options.action == Action::Copy || options.action == Action::Move) &&
                            isatty(STDERR_FILENO) == 1;
  TerminalProgress progress;
  EchoingPrompt prompt([](std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  });
  WindowlessHost host;
  Workspace workspace(programFolder, host, prompt);
  workspace.LoadLibrary();
  workspace.LoadSpectralSetup();
  host.onStored = [](SampleFolder, const std::string& fileName, const SampleRecord& sample) {
    std::printf("%s,%s\n", fileName.c_str(), FormatColourLine(sample).c_str());
    std::fflush(stdout);
  };
  if (showProgress) {
    host.onUpload = [&](size_t received, size_t expected) {
      progress.Show("bytes received", received, expected);
    };
    host.onStoreProgress = [&](size_t done, size_t total) {
      progress.Show("records stored", done, total);
    };
  }

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.timeoutSeconds));
  const ConnectOutcome connected =
      ConnectWithoutWindow(workspace, host, options.target, deadline, true);
  if (connected == ConnectOutcome::NoAnswer) {
    // Something that answered, but not as the instrument (a flood, an error reply), is named.
    const DeviceResult lastTry = workspace.lastResult();
    workspace.Disconnect();
    std::error_code ec;
    const bool missing = options.target.connectionType == 0 &&
                         !std::filesystem::exists(options.target.serialDevice, ec);
    const std::string answered =
        lastTry.failure == FailureReason::None ? "" : "; last attempt: " + WhyFailed(lastTry);
    std::fprintf(stderr, "orvane-cli measure: no instrument answered at %s within %g s%s%s\n",
                 options.where.c_str(), options.timeoutSeconds, missing ? " (no such device)" : "",
                 answered.c_str());
    return kExitNoInstrument;
  }
  auto linkFailed = [&](const std::string& stage, const DeviceResult& result) {
    workspace.Disconnect();
    std::fprintf(stderr, "orvane-cli measure: the link to the instrument at %s failed during %s: %s\n",
                 options.where.c_str(), stage.c_str(), WhyFailed(result).c_str());
    return kExitLinkFailure;
  };
  if (connected == ConnectOutcome::LinkLost) {
    return linkFailed("the connection sequence", workspace.lastResult());
  }
  // Only the newest record is ever taken over automatically: the operator learns what else
  // waits on the instrument (a message, so standard output keeps one line per result).
  std::fprintf(stderr, "orvane-cli measure: connected to %s, %d record(s) in the instrument's memory\n",
               options.where.c_str(), workspace.device().deviceCount);

  const long runs = options.action == Action::Measure ? options.count : 1;
  std::vector<UnstoredSample> unstored;
  DeviceResult result;
  for (long i = 0; i < runs; ++i) {
    DeviceRequest request = RequestOf(options.action);
    result = workspace.Run(request);
    unstored.insert(unstored.end(), result.unstored.begin(), result.unstored.end());
    if (!result.linkKept()) {
      const std::string stage = options.action == Action::Measure
                                    ? "measurement " + std::to_string(i + 1) + " of " + std::to_string(options.count)
                                    : StageOf(options.action);
      return linkFailed(stage, result);
    }
  }
  workspace.Disconnect();

  if (!unstored.empty()) {
    ReportUnstored(programFolder, unstored);
    return kExitBadInput;
  }
  if (!result.notWritten.empty()) {
    std::fprintf(stderr, "orvane-cli measure: the measured reference could not be written to %s\n",
                 result.notWritten.front().c_str());
    return kExitBadInput;
  }
  if (options.action == Action::White || options.action == Action::Dark) {
    if (result.written.empty()) {
      std::fprintf(stderr, "orvane-cli measure: %s was not measured\n", StageOf(options.action).c_str());
      return kExitLinkFailure;
    }
    std::printf("%s\n", result.written.front().c_str());
  }
  // A copy or move not asked for because the disk lacks room (the message above gave the size).
  if (result.failure == FailureReason::NoRoomOnDisk) {
    std::fprintf(stderr, "orvane-cli measure: %s was not asked for: %s\n", StageOf(options.action).c_str(),
                 WhyFailed(result).c_str());
    return kExitBadInput;
  }
  if (options.action == Action::Clear && !result.ok()) {
    std::fprintf(stderr, "orvane-cli measure: the instrument did not clear its memory: %s\n",
                 WhyFailed(result).c_str());
    return kExitLinkFailure;
  }
  return kExitOk;
}

}  // namespace orvane::cli
