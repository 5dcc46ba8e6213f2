// The main window: start-up with 10,000 samples in DataBase (construction, initialisation with
// loading every sample file, the list, showing and the first paint), and the CPU the program
// takes while it is connected to orvane-sim and idle (the 800 ms poll running).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/operator_prompt.h"
#include "app/text_io.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "ui/main_window.h"
#include "ui/window_dialogs.h"

extern char** environ;

namespace orvane {
namespace {

constexpr int kSampleCount = 10000;

class BenchDialogs : public WindowDialogs {
 public:
  bool ChooseConnection(AppContext&, QWidget*) override { return true; }
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions&) override { return {}; }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions&) override { return {}; }
  void OpenFolder(const std::filesystem::path&) override {}
  void ShowError(const std::string&, const std::string&) override {}
};

std::filesystem::path MakeFolder(const char* name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 (std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A measured-looking sample: signals, references, wavelengths and a joined spectrum.
SampleRecord MakeSample(int index) {
  SampleRecord s;
  s.dateTime = FormatC("2024/%02d/%02d %02d:%02d:%02d", 1 + index % 12, 1 + index % 28,
                       index / 3600 % 24, index / 60 % 60, index % 60);
  s.name = FormatC("Sample%d", index + 1);
  s.temperature = 23.5f;
  s.humidity = 45.0f;
  s.modeText = kNormalModeText;
  for (int i = 0; i < PixelCount; ++i) {
    s.vis.wavelength[i] = 320.0f + 1.93f * i;
    s.nir.wavelength[i] = 590.0f + 1.96f * i;
    s.vis.signal[i] = s.nir.signal[i] = 1500 + (i * 7 + index) % 900;
    s.vis.white[i] = s.nir.white[i] = 3800;
    s.vis.dark[i] = s.nir.dark[i] = 120;
    s.vis.reflectance[i] = s.nir.reflectance[i] = 0.4f;
  }
  for (int k = 0; k < BandCount; ++k) {
    s.bandPixel[k] = 42 + 5 * k;
    s.bandWhite[k] = 3800.0f;
    s.bandDark[k] = 120.0f;
    s.bandReflectance[k] = 0.4f;
  }
  s.visJoinIndex = 196;
  s.nirJoinIndex = 56;
  for (int i = 0; i <= 196; ++i) {
    s.joinedWavelength.push_back(s.vis.wavelength[i]);
    s.joinedReflectance.push_back(0.4f);
  }
  for (int i = 56; i < PixelCount; ++i) {
    s.joinedWavelength.push_back(s.nir.wavelength[i]);
    s.joinedReflectance.push_back(0.4f);
  }
  return s;
}

const std::filesystem::path& TenThousandSamples() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path program = MakeFolder("orvane-bench-startup");
    std::filesystem::path dataBase = program / kDataBaseFolder;
    std::filesystem::create_directories(dataBase);
    std::vector<std::string> names;
    for (int i = 0; i < kSampleCount; ++i) {
      SampleRecord sample = MakeSample(i);
      WriteSampleFile(sample, dataBase);
      names.push_back(SampleFileName(sample));
    }
    WriteDataList(program, kDataBaseFolder, names);
    return program;
  }();
  return folder;
}

int UnusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

void BM_StartupWith10000Samples(benchmark::State& state) {
  const std::filesystem::path& program = TenThousandSamples();
  AcceptingPrompt prompt;
  BenchDialogs dialogs;
  for (auto _ : state) {
    AppContext app;
    app.ProgramFolder = program;
    app.ConnectionType = 1;
    app.Address = "127.0.0.1";
    app.Port = UnusedPort();  // no instrument: start-up does not wait for one
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<CORVANEDlg>(app, &prompt, &dialogs);
    window->Initialize();
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    if (window->sampleLists().samples.size() != kSampleCount) state.SkipWithError("samples missing");
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["samples"] = kSampleCount;
}
BENCHMARK(BM_StartupWith10000Samples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// orvane-sim on an ephemeral port of 127.0.0.1.
class Simulator {
 public:
  Simulator() {
    std::string binary = ORVANE_BUILD_DIR "/orvane-sim";
    std::vector<std::string> args = {binary, "--port", "0", "--no-stdin", "--meas-delay", "0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = ::fdopen(out[0], "r");
    char line[256];
    while (pid_ > 0 && std::fgets(line, sizeof line, output_)) {
      std::string text(line);
      if (text.rfind("tcp 127.0.0.1:", 0) == 0) port_ = std::stoi(text.substr(14));
      if (text.rfind("ready", 0) == 0) break;
    }
  }
  ~Simulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_) std::fclose(output_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  int port_ = 0;
};

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

void RunEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window and its worker connected to the simulator, measured over 10 s of idling: the
// process's CPU time (both threads) as a share of one core.
void BM_IdleConnectedCpu(benchmark::State& state) {
  Simulator sim;
  if (sim.port() == 0) {
    state.SkipWithError("orvane-sim did not start");
    return;
  }
  const std::filesystem::path program = MakeFolder("orvane-bench-idle");
  AcceptingPrompt prompt;
  BenchDialogs dialogs;
  AppContext app;
  app.ProgramFolder = program;
  app.ConnectionType = 1;
  app.Address = "127.0.0.1";
  app.Port = sim.port();
  CORVANEDlg window(app, &prompt, &dialogs);
  window.Initialize();
  window.show();
  int polls = 0;
  window.SetCommandObserver([&](const std::string& text) { polls += text == "dcnt"; });
  for (int waited = 0; window.connectionSequencesRun() == 0 && waited < 30000; waited += 100) {
    RunEventLoopFor(100);
  }
  if (window.connectionSequencesRun() == 0) {
    state.SkipWithError("no connection");
    return;
  }
  RunEventLoopFor(1000);  // settle after the connection sequence
  double share = 0;
  for (auto _ : state) {
    polls = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ProcessCpuSeconds();
    RunEventLoopFor(10000);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double wall = clock.nsecsElapsed() / 1e9;
    share = 100.0 * cpu / wall;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent_of_one_core"] = share;
  state.counters["polls"] = polls;
  std::filesystem::remove_all(program);
}
BENCHMARK(BM_IdleConnectedCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(orvane::TenThousandSamples(), ignored);
  return 0;
}
