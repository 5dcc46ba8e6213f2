// The main window: start-up with 10,000 samples in DataBase (construction, initialisation with
// loading every sample file, the list, showing and the first paint), selecting a row and select
// all over a million samples, and the CPU the program takes while it is connected to orvane-sim
// and idle (the 800 ms poll running).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"
#include "ui/main_window.h"
#include "ui/sample_list.h"
#include "ui/window_dialogs.h"


namespace orvane {
namespace {

constexpr int kSampleCount = 10000;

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

std::filesystem::path MakeTenThousandSamples() {
  std::filesystem::path program = MakeFolder("orvane-bench-startup");
  std::filesystem::path dataBase = SampleFolderPath(program, SampleFolder::DataBase);
  std::filesystem::create_directories(dataBase);
  std::vector<std::string> names;
  for (int i = 0; i < kSampleCount; ++i) {
    SampleRecord sample = MakeSample(i);
    WriteSampleFile(sample, dataBase);
    names.push_back(SampleFileName(sample));
  }
  testing::WriteDataList(program, SampleFolder::DataBase, names);
  return program;
}

// The program folder of ten thousand samples, made once and removed when the program ends.
const std::filesystem::path& TenThousandSamples() {
  static const struct Folder {
    std::filesystem::path path = MakeTenThousandSamples();
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

// Wi-Fi settings for the program folder, the instrument at port.
AppContext WifiContext(const std::filesystem::path& program, int port) {
  AppContext app;
  app.programFolder = program;
  app.connectionType = 1;
  app.address = "127.0.0.1";
  app.port = port;
  return app;
}

// The window created, initialised, shown and painted once.
std::unique_ptr<MainWindow> OpenPaintedWindow(AppContext& app, OperatorPrompt& prompt,
                                              WindowDialogs& dialogs) {
  auto window = std::make_unique<MainWindow>(app, &prompt, &dialogs);
  window->Initialize();
  window->show();
  window->repaint();
  QCoreApplication::processEvents();
  return window;
}

void BM_StartupWith10000Samples(benchmark::State& state) {
  const std::filesystem::path& program = TenThousandSamples();
  AcceptingPrompt prompt;
  BenchDialogs dialogs;
  for (auto _ : state) {
    // No instrument: start-up does not wait for one.
    AppContext app = WifiContext(program, testing::UnusedPort());
    QElapsedTimer clock;
    clock.start();
    auto window = OpenPaintedWindow(app, prompt, dialogs);
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    if (window->session().sampleCount() != kSampleCount) state.SkipWithError("samples missing");
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["samples"] = kSampleCount;
}
BENCHMARK(BM_StartupWith10000Samples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A program folder whose DataBase holds n samples: 20 real sample files and hard links to them
// under the other names (a file system allows only so many links to one file), all listed.
std::filesystem::path HardLinkedSamples(int n) {
  std::filesystem::path program = MakeFolder("orvane-bench-library");
  std::filesystem::path dataBase = SampleFolderPath(program, SampleFolder::DataBase);
  std::filesystem::create_directories(dataBase);
  std::string index;
  std::vector<std::string> real;
  for (int i = 0; i < n; ++i) {
    std::string name;
    if (i < 20) {
      SampleRecord sample = MakeSample(i);
      WriteSampleFile(sample, dataBase);
      real.push_back(name = SampleFileName(sample));
    } else {
      name = FormatC("20240501%06d_Sample%d.csv", i % 1'000'000, i + 1);
      if (::link((dataBase / real[i % 20]).c_str(), (dataBase / name).c_str()) != 0) std::abort();
    }
    index += name + "\r\n";
  }
  WriteFileAtomic(dataBase / kDataListFileName, index);
  return program;
}

double MsSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

// The window over a DataBase of a million samples: selecting a row not shown before until its
// spectrum and values are painted, and select all until the list is painted again (each the
// mean over the iterations; the window's start, files in the page cache, as a counter).
void BM_WindowWithMillionSamples(benchmark::State& state) {
  constexpr int kSamples = 1'000'000;
  const std::filesystem::path program = HardLinkedSamples(kSamples);
  AcceptingPrompt prompt;
  BenchDialogs dialogs;
  AppContext app = WifiContext(program, testing::UnusedPort());
  QElapsedTimer clock;
  clock.start();
  auto window = OpenPaintedWindow(app, prompt, dialogs);
  state.counters["start_ms"] = MsSince(clock);
  if (window->session().sampleCount() != kSamples) state.SkipWithError("samples missing");
  SampleList& list = *window->sampleList();
  double selectMs = 0, selectAllMs = 0;
  int row = 0;
  for (auto _ : state) {
    row = (row + 104'729) % kSamples;
    clock.restart();
    list.SelectRow(row);
    window->repaint();
    QCoreApplication::processEvents();
    const double select = MsSince(clock);
    clock.restart();
    list.ToggleAllChecked();
    window->repaint();
    QCoreApplication::processEvents();
    const double selectAll = MsSince(clock);
    selectMs += select;
    selectAllMs += selectAll;
    state.SetIterationTime((select + selectAll) / 1e3);
  }
  if (list.SelectedRow() != row) state.SkipWithError("row not selected");
  state.counters["select_row_ms"] = selectMs / static_cast<double>(state.iterations());
  state.counters["select_all_ms"] = selectAllMs / static_cast<double>(state.iterations());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
  window.reset();
  std::filesystem::remove_all(program);
}
BENCHMARK(BM_WindowWithMillionSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
  TempFolder simFolder;
  testing::SimProcess sim(simFolder.path(), {});
  if (!sim.ready()) {
    state.SkipWithError("orvane-sim did not start");
    return;
  }
  const std::filesystem::path program = MakeFolder("orvane-bench-idle");
  AcceptingPrompt prompt;
  BenchDialogs dialogs;
  AppContext app = WifiContext(program, sim.port());
  MainWindow window(app, &prompt, &dialogs);
  window.Initialize();
  window.show();
  int polls = 0;
  window.SetRequestObserver([&](const DeviceRequest& request) { polls += request.kind == RequestKind::Poll; });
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
