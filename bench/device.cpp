// The device link against orvane-sim on loopback and on a pseudo-terminal: the connection
// sequence, one measurement from placing "meas" to the stored sample file, and the CPU the
// process spends while the worker idles and polls "dcnt" every 800 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <thread>

#include "device/device.h"
#include "device/direct_window.h"
#include "spectral/spectral.h"
#include "store/store.h"
#include "tests/common/temp_folder.h"
#include "tests/common/sim_process.h"

namespace orvane {
namespace {

using std::chrono::steady_clock;

// A window without a display around one DeviceLink, and the simulator it talks to.
struct Bench {
  explicit Bench(LinkKind kind, std::vector<std::string> simOptions = {})
      : sim(folder.path(), simOptions),
        store{folder.path(), setup, lists, current},
        window(store),
        link(state, stop, notifier, window, prompt) {
    target.connectionType = kind == LinkKind::Tcp ? 1 : 0;
    target.address = "127.0.0.1";
    target.port = sim.port();
    target.serialDevice = sim.linkPath();
    target.programFolder = folder.path();
    state.uploadCopy = true;
  }

  // Start to the count-only "dcnt" done. False when the link did not come up.
  bool ConnectAndRunSequence() {
    notifier.Clear();
    link.Start(target);
    if (!notifier.WaitFor(DeviceMessage::Connected, steady_clock::now() + std::chrono::seconds(20))) {
      return false;
    }
    return RunConnectionSequence(link, state, folder.path(), setup,
                                 [this] { return link.WaitIdle(); }) == 0;
  }

  bool Run(const char* text) {
    link.PlaceCommand(text);
    return link.WaitIdle();
  }

  TempFolder folder;
  testing::SimProcess sim;
  DeviceState state;
  SpectralSetup setup;
  SampleLists lists;
  SampleRecord current;
  StoreContext store;
  DirectStoreWindow window;
  RecordingPrompt prompt;
  QueuedNotifier notifier;
  std::atomic<bool> stop{false};
  DeviceLink link;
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
    bench.link.Stop();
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
    if (!bench.Run("meas")) {
      state.SkipWithError("link lost");
      break;
    }
  }
  state.counters["samples"] = static_cast<double>(bench.lists.dataBaseFiles.size());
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
      if (!bench.Run("dcnt")) {
        state.SkipWithError("link lost");
        return;
      }
    }
    const double wall = std::chrono::duration<double>(steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
  }
}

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
