// orvane-sim: a stand-in for the spectrophotometer on TCP (127.0.0.1) and/or a
// pseudo-terminal, for tests and demos. Announces itself on stdout with machine-readable
// lines ("tcp 127.0.0.1:PORT", "pty PATH", "link PATH", "control PATH", then "ready").
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "sim/control.h"
#include "sim/instrument.h"
#include "sim/io_util.h"
#include "sim/options.h"
#include "sim/serial_side.h"
#include "sim/tcp_side.h"

namespace orvane::sim {
namespace {

// SIGINT and SIGTERM are blocked in every thread and read from a signalfd here; the same
// loop adds the periodic records.
void WaitForStop(Instrument& instrument, int signalFd, double addEverySeconds) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(addEverySeconds));
  auto nextAdd = Clock::now() + period;
  while (!StopRequested()) {
    // Without periodic records poll() waits until a signal or a stop arrives.
    int timeoutMs = -1;
    if (addEverySeconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextAdd - Clock::now()).count();
      // A record that is already due gives 0, because a negative timeout would make poll() wait
      // for ever.
      timeoutMs = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd p[2] = {{signalFd, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    const int rc = poll(p, 2, timeoutMs);
    if (rc < 0 && errno != EINTR) break;
    if (p[0].revents) {
      signalfd_siginfo info;
      ssize_t ignored = read(signalFd, &info, sizeof info);
      (void)ignored;
      LogLine("signal received, stopping");
      // p[1] was filled before this request, so it is the loop condition that notices the stop.
      RequestStop();
    }
    if (p[1].revents) break;
    if (addEverySeconds > 0 && Clock::now() >= nextAdd) {
      const int count = instrument.AddRecords(1);
      LogLine("record added, count " + std::to_string(count));
      // Counts from the due time, not from now, so delays do not add up: with a period of 10 s, a
      // record added at 10.2 s is followed by one due at 20 s.
      nextAdd += period;
    }
  }
}

int Run(const SimOptions& options) {
  // Writing to a closed connection then fails with EPIPE, which WriteAll reports as PeerGone,
  // instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to come before the threads start, since they inherit this mask; a thread with the signals
  // unblocked could receive one and end the process by the default action.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  InitStopSignal();
  SetVerbose(options.verbose);

  Instrument instrument(options.instrument);
  instrument.SetPacing(options.pacing);
  instrument.SetTiming(options.timing);

  // The sides are opened before any thread runs, so a failure can return 1 with nothing to join,
  // and the addresses are printed before "ready".
  std::string error;
  std::unique_ptr<TcpSide> tcp;
  std::unique_ptr<SerialSide> serial;
  std::unique_ptr<ControlSocket> control;
  if (options.tcp) {
    tcp = std::make_unique<TcpSide>();
    if (!tcp->Open(options.port, &error)) {
      std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
      return 1;
    }
    PrintLine("tcp 127.0.0.1:" + std::to_string(tcp->Port()));
  }
  if (options.serial) {
    serial = std::make_unique<SerialSide>();
    if (!serial->Open(options.linkPath, &error)) {
      std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
      return 1;
    }
    PrintLine("pty " + serial->DevicePath());
    if (!options.linkPath.empty()) PrintLine("link " + options.linkPath);
  }
  if (!options.controlPath.empty()) {
    control = std::make_unique<ControlSocket>();
    if (!control->Open(options.controlPath, &error)) {
      std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
      return 1;
    }
    PrintLine("control " + options.controlPath);
  }

  std::vector<std::thread> threads;
  if (tcp) threads.emplace_back([&] { tcp->Run(instrument); });
  if (serial) threads.emplace_back([&] { serial->Run(instrument); });
  if (control) threads.emplace_back([&] { control->Run(instrument); });
  if (options.stdinControl) threads.emplace_back([&] { RunStdinControl(instrument); });
  PrintLine("ready");

  WaitForStop(instrument, signalFd, options.addEverySeconds);
  // Needed when the loop ended on a poll() error: without it the threads would not be told to stop
  // and join() would keep waiting.
  RequestStop();
  // The threads use instrument and the sides by reference, so they must end before these locals
  // are destroyed.
  for (std::thread& t : threads) t.join();
  if (signalFd >= 0) close(signalFd);
  return 0;
}

}  // namespace
}  // namespace orvane::sim

int main(int argc, char** argv) {
  orvane::sim::SimOptions options;
  std::string error;
  if (!orvane::sim::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "orvane-sim: %s\n%s", error.c_str(), orvane::sim::UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(orvane::sim::UsageText(), stdout);
    return 0;
  }
  return orvane::sim::Run(options);
}
