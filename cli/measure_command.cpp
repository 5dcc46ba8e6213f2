// orvane-cli measure: the device link without a window. Connects with the same worker the GUI
// uses, runs the connection sequence, then measures samples (or a reference, or copies, moves
// or clears the instrument's memory) and stores them as the GUI would.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/settings.h"
#include "app/text_io.h"
#include "cli/commands.h"
#include "device/device.h"
#include "device/direct_window.h"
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
  double timeoutSeconds = 10;
};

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

bool ParseOptions(const Args& args, MeasureOptions& options) {
  bool haveLink = false;
  int actions = 0;
  options.target.programFolder = std::filesystem::current_path();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (name == "--tcp" && value(v) && !haveLink) {
      if (!ParseTcpTarget(v, options.target)) {
        std::fprintf(stderr, "orvane-cli measure: --tcp needs an IPv4 address[:port], not \"%s\"\n",
                     v.c_str());
        return false;
      }
      options.where = options.target.address + ":" + std::to_string(options.target.port);
      haveLink = true;
    } else if (name == "--serial" && value(v) && !haveLink && !v.empty()) {
      options.target.connectionType = 0;
      options.target.serialDevice = v;
      options.where = v;
      haveLink = true;
    } else if (name == "--program-folder" && value(v) && !v.empty()) {
      options.target.programFolder = std::filesystem::absolute(v);
    } else if (name == "--count" && value(v) &&
               v.find_first_not_of("0123456789") == std::string::npos && !v.empty()) {
      options.count = ParseLongPrefix(v);
      if (options.count < 1) return false;
    } else if (name == "--timeout" && value(v)) {
      options.timeoutSeconds = ParseDoublePrefix(v);
      if (!(options.timeoutSeconds > 0)) return false;
    } else if (name == "--white" || name == "--dark" || name == "--copy" || name == "--move" ||
               name == "--clear") {
      ++actions;
      options.action = name == "--white"  ? Action::White
                       : name == "--dark" ? Action::Dark
                       : name == "--copy" ? Action::Copy
                       : name == "--move" ? Action::Move
                                          : Action::Clear;
    } else {
      std::fprintf(stderr, "orvane-cli measure: bad or unknown argument \"%s\"\n", name.c_str());
      return false;
    }
  }
  if (!haveLink) std::fprintf(stderr, "orvane-cli measure: give --tcp or --serial (once)\n");
  if (actions > 1) std::fprintf(stderr, "orvane-cli measure: give at most one action\n");
  return haveLink && actions <= 1;
}

// The window's state at start: wavelength files, joining indices, band pixels, sample lists.
void PrepareWindowState(const std::filesystem::path& programFolder, DeviceState& state,
                        BandInts& bandPixel, SampleLists& lists, MemorySampleListView& view) {
  state.uploadCopy = true;
  std::error_code ignored;
  std::filesystem::create_directories(programFolder, ignored);  // the GUI's folder always exists
  LoadDataBaseNames(programFolder, lists);
  LoadDataBaseSamples(programFolder, lists);
  ShowSampleList(lists, view);
  LoadBackUpNames(programFolder, lists);
  LoadWavelengthFiles(programFolder, state.nirWavelengths, state.visWavelengths);
  ChooseJoinIndices(state.nirWavelengths, state.visWavelengths, state.visJoinIndex,
                    state.nirJoinIndex);
  bandPixel = ComputeBandPixels(programFolder);
}

// Starts the worker and waits for "ssid" to succeed, restarting it after a lost link as the
// window does, until the time-out.
bool Connect(DeviceLink& link, QueuedNotifier& notifier, const MeasureOptions& options) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(options.timeoutSeconds));
  link.Start(options.target);
  for (;;) {
    std::optional<DeviceMessage> message = notifier.Next(deadline);
    if (!message) return false;
    if (*message == DeviceMessage::Connected) return true;
    if (*message == DeviceMessage::LinkLost) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // do not hammer a failing instrument
      link.Start(options.target);
    }
  }
}

// Places one command (after its fields were written) and waits for it. False on link loss.
bool RunCommand(DeviceLink& link, const char* text) {
  link.PlaceCommand(text);
  return link.WaitIdle();
}

}  // namespace

int RunMeasure(const Args& args) {
  MeasureOptions options;
  if (!ParseOptions(args, options)) return kExitBadInput;
  const std::filesystem::path& programFolder = options.target.programFolder;

  DeviceState state;
  BandInts bandPixel{};
  SampleLists lists;
  MemorySampleListView view;
  SampleRecord currentSample;
  PrepareWindowState(programFolder, state, bandPixel, lists, view);
  StoreContext store{programFolder, state.nirWavelengths, state.visWavelengths, bandPixel,
                     lists,         currentSample,        view};

  DirectStoreWindow window(store, [](SampleFolder, const std::string& fileName,
                                     const SampleRecord& sample) {
    std::printf("%s,%s\n", fileName.c_str(), FormatColourLine(sample).c_str());
    std::fflush(stdout);
  });
  RecordingPrompt prompt([](std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  });
  QueuedNotifier notifier;
  std::atomic<bool> stopRequested{false};
  DeviceLink link(state, stopRequested, notifier, window, prompt);

  if (!Connect(link, notifier, options)) {
    link.Stop();
    std::fprintf(stderr, "orvane-cli measure: no instrument answered at %s within %g s\n",
                 options.where.c_str(), options.timeoutSeconds);
    return kExitNoInstrument;
  }
  auto linkFailed = [&] {
    link.Stop();
    std::fprintf(stderr, "orvane-cli measure: the link to the instrument failed\n");
    return kExitLinkFailure;
  };
  if (RunConnectionSequence(link, state, programFolder, bandPixel,
                            [&] { return link.WaitIdle(); }) != 0) {
    return linkFailed();
  }

  bool ok = true;
  switch (options.action) {
    case Action::Measure:
      for (long i = 0; i < options.count && ok; ++i) ok = RunCommand(link, "meas");
      break;
    case Action::White:
    case Action::Dark:
      (options.action == Action::White ? state.whitePending : state.darkPending) = true;
      ok = RunCommand(link, "sht");
      if (ok) {
        std::printf("%s\n", (programFolder / (options.action == Action::White ? "white.csv"
                                                                              : "dark.csv"))
                                .string()
                                .c_str());
      }
      break;
    case Action::Copy:
    case Action::Move:
      state.uploadManual = true;
      state.uploadCopy = options.action == Action::Copy;
      ok = RunCommand(link, "dcnt");
      break;
    case Action::Clear:
      ok = RunCommand(link, "mclr");
      break;
  }
  if (!ok) return linkFailed();
  link.Stop();
  return kExitOk;
}

}  // namespace orvane::cli
