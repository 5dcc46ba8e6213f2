// How long the window's thread stops answering while the instrument works: a 1 ms timer on the
// window's thread records the largest gap between its ticks during the connection sequence,
// during 50 measurements one after the other, and during a copy of 10,000 records from
// orvane-sim over the pseudo-terminal (stored into BackUp while the window runs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"
#include "ui/main_window.h"
#include "ui/window_dialogs.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMeasurements = 50;
constexpr int kCopiedRecords = 10000;

// Answers OK and keeps the texts (the copy's question and its end).
class CountingPrompt : public OperatorPrompt {
 public:
  PromptAnswer Ask(std::string_view, PromptButtons buttons) override {
    ++asked;
    return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
  }
  int asked = 0;
};

// The largest gap between two ticks of a 1 ms timer while the event loop runs until done().
double LargestGapMs(const std::function<bool()>& done, std::chrono::seconds limit, bool& finished) {
  QEventLoop loop;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  Clock::time_point last = Clock::now();
  const Clock::time_point deadline = last + limit;
  double largest = 0;
  finished = false;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    largest = std::max(largest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (done()) {
      finished = true;
      loop.quit();
    } else if (now > deadline) {
      loop.quit();
    }
  });
  probe.start();
  loop.exec();
  return largest;
}

struct Rig {
  explicit Rig(std::vector<std::string> simOptions)
      : program(std::filesystem::temp_directory_path() / ("orvane-bench-stall-" + std::to_string(::getpid()))),
        sim(simFolder.path(), simOptions) {
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(program);
    app.programFolder = program;
    app.dataFolder = program / "config";
    app.connectionType = 0;
    app.comPort = sim.linkPath();
  }
  ~Rig() {
    window.reset();
    std::filesystem::remove_all(program);
  }
  std::filesystem::path program;
  TempFolder simFolder;
  testing::SimProcess sim;
  AppContext app;
  CountingPrompt prompt;
  BenchDialogs dialogs;
  std::unique_ptr<MainWindow> window;
};

// Opens the window and measures until its first connection sequence has run.
bool Connect(Rig& rig, double& gapMs) {
  bool finished = false;
  rig.window = std::make_unique<MainWindow>(rig.app, &rig.prompt, &rig.dialogs);
  if (!rig.window->Initialize()) return false;
  rig.window->show();
  // The window's first paint is the start-up's (bench_ui_startup), not the link's.
  QCoreApplication::processEvents();
  MainWindow& w = *rig.window;
  gapMs = LargestGapMs([&] { return w.connectionSequencesRun() == 1 && !w.busy(); }, std::chrono::seconds(60),
                       finished);
  return finished;
}

void BM_StallDuringConnection(benchmark::State& state) {
  double gap = 0;
  for (auto _ : state) {
    Rig rig({});
    if (!rig.sim.ready() || !Connect(rig, gap)) {
      state.SkipWithError("no connection");
      return;
    }
  }
  state.counters["largest_gap_ms"] = gap;
}
BENCHMARK(BM_StallDuringConnection)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StallDuring50Measurements(benchmark::State& state) {
  double gap = 0, connectGap = 0;
  for (auto _ : state) {
    Rig rig({"--meas-delay", "0"});
    if (!rig.sim.ready() || !Connect(rig, connectGap)) {
      state.SkipWithError("no connection");
      return;
    }
    MainWindow& w = *rig.window;
    int placed = 0;
    bool finished = false;
    gap = LargestGapMs(
        [&] {
          if (!w.busy() && placed < kMeasurements && w.session().sampleCount() == static_cast<size_t>(placed)) {
            ++placed;
            w.OnMeasure();
          }
          return placed == kMeasurements && !w.busy() && w.session().sampleCount() == kMeasurements;
        },
        std::chrono::seconds(120), finished);
    if (!finished) state.SkipWithError("measurements missing");
  }
  state.counters["largest_gap_ms"] = gap;
}
BENCHMARK(BM_StallDuring50Measurements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StallDuringCopyOf10000Records(benchmark::State& state) {
  double gap = 0, connectGap = 0;
  for (auto _ : state) {
    Rig rig({"--records", std::to_string(kCopiedRecords)});
    if (!rig.sim.ready() || !Connect(rig, connectGap)) {
      state.SkipWithError("no connection");
      return;
    }
    MainWindow& w = *rig.window;
    const int askedBefore = rig.prompt.asked;
    qobject_cast<QPushButton*>(w.Control(WindowControl::CopyDeviceData))->click();
    bool finished = false;
    // The question, then the completion message once every record is stored.
    gap = LargestGapMs([&] { return rig.prompt.asked >= askedBefore + 2 && !w.busy(); }, std::chrono::seconds(900),
                       finished);
    if (!finished || w.session().workspace().backUpCount() != kCopiedRecords) state.SkipWithError("records missing");
  }
  state.counters["largest_gap_ms"] = gap;
}
BENCHMARK(BM_StallDuringCopyOf10000Records)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace orvane
