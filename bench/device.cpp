// The device link against orvane-sim on loopback and on a pseudo-terminal: the connection
// sequence, one measurement from placing "meas" to the stored sample file, and the CPU the
// process spends while the worker idles and polls "dcnt" every 800 ms; the records a copy or move
// could not store, kept in a file and stored into BackUp at the next start.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <thread>

#include "device/device.h"
#include "core/windowless.h"
#include "spectral/spectral.h"
#include "store/store.h"
#include "tests/common/temp_folder.h"
#include "tests/common/sim_process.h"
#include "tests/device/scripted_link.h"

namespace orvane {
namespace {

using std::chrono::steady_clock;

// A workspace without a window, and the simulator it talks to.
struct Bench {
  explicit Bench(LinkKind kind, std::vector<std::string> simOptions = {})
      : sim(folder.path(), simOptions), workspace(folder.path(), host, prompt) {
    target.connectionType = kind == LinkKind::Tcp ? 1 : 0;
    target.address = "127.0.0.1";
    target.port = sim.port();
    target.serialDevice = sim.linkPath();
  }

  // Start to the count-only "dcnt" done. False when the link did not come up.
  bool ConnectAndRunSequence() {
    return ConnectWithoutWindow(workspace, host, target,
                                steady_clock::now() + std::chrono::seconds(20),
                                false) == ConnectOutcome::Connected;
  }

  bool Run(RequestKind kind) { return workspace.Run({kind}).linkKept(); }

  TempFolder folder;
  testing::SimProcess sim;
  AcceptingPrompt prompt;
  WindowlessHost host;
  Workspace workspace;
  LinkTarget target;
};

void ConnectionSequence(benchmark::State& state, LinkKind kind) {
  Bench bench(kind, {"--records", "3"});
  for (auto _ : state) {
    if (!bench.ConnectAndRunSequence()) {
      state.SkipWithError("no connection");
      break;
    }
    state.PauseTiming();
    bench.workspace.Disconnect();
    state.ResumeTiming();
  }
}

// From placing "meas" to the sample file written; the simulator takes delayMs to measure.
void Measurement(benchmark::State& state, LinkKind kind, int delayMs) {
  Bench bench(kind, {"--meas-delay", std::to_string(delayMs)});
  if (!bench.ConnectAndRunSequence()) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    if (!bench.Run(RequestKind::Measure)) {
      state.SkipWithError("link lost");
      break;
    }
  }
  state.counters["samples"] = static_cast<double>(bench.workspace.library().rowCount());
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The window's poll timer: "dcnt" every 800 ms after the previous one is done, for 10 s.
void IdlePollingCpu(benchmark::State& state, LinkKind kind) {
  Bench bench(kind, {"--records", "3"});
  if (!bench.ConnectAndRunSequence()) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = steady_clock::now();
    while (steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if (!bench.Run(RequestKind::Poll)) {
        state.SkipWithError("link lost");
        return;
      }
    }
    const double wall = std::chrono::duration<double>(steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
  }
}

// The start's "はい" to 1,000 kept records: each read back, decoded, stored into BackUp (its sample
// file and index line) and blanked in the kept file, which goes at the end.
void StoreKeptRecords1000(benchmark::State& state) {
  constexpr size_t kRecords = 1000;
  std::string record = testing::MeasReply();
  std::erase(record, '\r');
  std::erase(record, '\n');
  const SpectralSetup setup = LoadSpectralSetup("/nonexistent");
  for (auto _ : state) {
    state.PauseTiming();
    TempFolder program;
    SampleLibrary library(program.path());
    library.Load();
    RecordSpool spool;
    spool.Restart(program.path());
    for (size_t i = 0; i < kRecords; ++i) spool.Append(record);
    KeepUnstoredRecords(spool, {}, program.path());
    const std::vector<std::filesystem::path> files = FindKeptRecordFiles(program.path());
    state.ResumeTiming();
    const StoreReport report = StoreKeptRecords(files, setup, library);
    if (report.stored.size() != kRecords) state.SkipWithError("not every kept record stored");
  }
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

BENCHMARK(StoreKeptRecords1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(ConnectionSequence, Tcp, LinkKind::Tcp)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(ConnectionSequence, Serial, LinkKind::Serial)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(Measurement, Tcp, LinkKind::Tcp, 0)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(Measurement, Serial, LinkKind::Serial, 0)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(Measurement, Tcp_delay200, LinkKind::Tcp, 200)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(Measurement, Serial_delay200, LinkKind::Serial, 200)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(IdlePollingCpu, Tcp, LinkKind::Tcp)
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(IdlePollingCpu, Serial, LinkKind::Serial)
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace orvane
