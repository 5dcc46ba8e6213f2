// A whole instrument conversation over a socket pair: the command engine runs one request
// (and the nested exchanges it starts) against a peer that answers each command line with the
// next scripted answer, in pieces, with pauses, by silence or by hanging up. Whatever arrives,
// the command must end with one of its codes, and a stop must be honoured.
// The exchange's waits are the program's divided by 1000 (settling and line-end grace 0.1 ms, a
// one-second time-out 1 ms), and the peer's pauses, hang-up and stop follow that scale, so a run
// takes about a millisecond. Which side of a wait a piece falls on then depends on the
// machine's scheduling too; every outcome must still end with a code.
// Input: request byte, flags byte (bit 0 serial, 6 save-as path), known count, device count, stop
// byte (below 128: none, else stop after 2 * (byte - 128) microseconds), then answers: mode byte
// (bits 0-1 pause between pieces 0, 5, 20 or 50 microseconds; bit 2 hang up after the answer;
// bit 3 hang up instead; bits 4-6 all set: stay silent but connected until the next command
// line), piece size byte (0: the whole answer at once; at most 16 pieces), 16-bit length, bytes.
// Otherwise the peer hangs up when no command line follows an answer within 0.45 ms, and after
// the last answer: the instrument is gone, and the run needs no wait for a time-out. Replies
// that only a time-out or settling completes ("ssid" over TCP, unmarked replies over serial)
// need bits 4-6.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "device/command_engine.h"
#include "device/kept_records.h"
#include "device/transport/fd_stream.h"
#include "fuzz/fuzz_input.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/temp_folder.h"

using namespace orvane;

namespace {

// The exchange's waits are divided by this (the peer answers at once; the proportions are kept).
constexpr int kTimingDivisor = 1000;
// Ends a run that the script left waiting (a silent answer waits for the reply's time-out; an
// upload's is still over 100 ms divided).
constexpr auto kRunLimit = std::chrono::milliseconds(20);
// An answer not followed by a command line this soon was not the whole reply: hang up. The
// engine's gap between an answer and its next command line is one divided wait (settling,
// line-end grace, quiet line or retry pause, 150 ms at most undivided), plus scheduling.
constexpr timespec kIdleHangUp{0, 3 * 150'000'000L / kTimingDivisor};
// Mode bits of an answer after which the peer stays connected without a word (rare on purpose:
// such runs last until the stop).
constexpr uint8_t kSilentMode = 0x70;
// Pieces of one answer; with the pauses this bounds the time an answer takes to arrive.
constexpr size_t kMaxPieces = 16;
// A stop must end the command well within this, even on a loaded machine.
constexpr auto kStopBound = std::chrono::milliseconds(1000);

struct Answer {
  uint8_t mode = 0;
  uint8_t pieceSize = 0;
  std::string_view bytes;
};

// One long-lived thread that raises the stop flag at the armed time.
class StopTimer {
 public:
  StopTimer() : thread_([this] { Run(); }) { thread_.detach(); }
  void Arm(std::atomic<bool>* flag, Deadline at) {
    std::lock_guard lock(mutex_);
    flag_ = flag;
    at_ = at;
    raisedAt_ = Deadline::max();
    wake_.notify_one();
  }
  // Disarms; returns when the flag was raised (Deadline::max() when it was not).
  Deadline Disarm() {
    std::lock_guard lock(mutex_);
    flag_ = nullptr;
    return raisedAt_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!flag_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, at_) == std::cv_status::timeout && flag_ &&
                 SteadyClock::now() >= at_) {
        flag_->store(true, std::memory_order_release);
        raisedAt_ = SteadyClock::now();
        flag_ = nullptr;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool>* flag_ = nullptr;
  Deadline at_{};
  Deadline raisedAt_ = Deadline::max();
  std::thread thread_;
};

void Pause(uint8_t mode) {
  // 0, 5 %, 20 % and 50 % of the serial settling (100 ms undivided).
  static constexpr int kPauseUs[] = {0, 5000 / kTimingDivisor, 20000 / kTimingDivisor,
                                     50000 / kTimingDivisor};
  if (int us = kPauseUs[mode & 3]) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// The instrument's end: one answer per command line, in order; hangs up at the end.
void Serve(int fd, const std::vector<Answer>& answers) {
  std::string pending;
  char buffer[512];
  size_t next = 0;
  bool silent = true;  // before the first command, and after an answer with bits 4-6
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::ppoll(&p, 1, silent ? nullptr : &kIdleHangUp, nullptr) == 0) break;
    long n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    bool hangUp = false;
    while (!hangUp && (end = pending.find("\r\n")) != std::string::npos) {
      pending.erase(0, end + 2);
      if (next == answers.size()) {
        hangUp = true;
        break;
      }
      const Answer& answer = answers[next++];
      if (answer.mode & 8) {
        hangUp = true;
        break;
      }
      const size_t size = answer.bytes.size();
      const size_t fewestBytes = (size + kMaxPieces - 1) / kMaxPieces;
      const size_t step = answer.pieceSize ? std::max<size_t>(answer.pieceSize, fewestBytes) : size;
      for (size_t at = 0; at < size; at += step) {
        if (at > 0) Pause(answer.mode);
        std::string_view piece = answer.bytes.substr(at, step);
        if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) < 0) return void(::close(fd));
      }
      silent = (answer.mode & kSilentMode) == kSilentMode;
      hangUp = answer.mode & 4 || (next == answers.size() && !silent);
    }
    if (hangUp) break;
  }
  ::close(fd);
}

// Serve() on one long-lived thread, one conversation at a time: a thread started and ended for
// every input cost more than the conversation.
class PeerThread {
 public:
  PeerThread() : thread_([this] { Run(); }) { thread_.detach(); }
  void Start(int fd, const std::vector<Answer>& answers) {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    answers_ = &answers;
    wake_.notify_all();
  }
  // Returns once the peer has hung up.
  void Join() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !answers_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return fd_ >= 0; });
      const int fd = std::exchange(fd_, -1);
      lock.unlock();
      Serve(fd, *answers_);
      lock.lock();
      answers_ = nullptr;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  int fd_ = -1;
  const std::vector<Answer>* answers_ = nullptr;
  std::thread thread_;
};

// Storing is the store's concern (its own targets); here every record counts as stored.
class StoringNothingWindow : public DeviceWindowRequests {
 public:
  StoreReport StoreReceivedRecords(const std::vector<SampleRecord>&, SampleFolder,
                                   StoreBatch) override {
    return {};
  }
  void Invalidate() override {}
  void ArmPollTimer() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A pseudo-terminal reports a hang-up as an error; the socket pair's SIGPIPE would end the run.
  ::signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder program;
  // Never destroyed: their threads wait on them until the process ends.
  static StopTimer& timer = *new StopTimer;
  static PeerThread& peer = *new PeerThread;
  fuzz::FuzzInput input(data, size);
  constexpr RequestKind kRequests[] = {
      RequestKind::Identify,     RequestKind::ReadCalibration, RequestKind::TakeWhite,
      RequestKind::TakeDark,     RequestKind::ReadCount,       RequestKind::Poll,
      RequestKind::Measure,      RequestKind::MeasureWhite,    RequestKind::MeasureDark,
      RequestKind::CopyAll,      RequestKind::MoveAll,         RequestKind::ClearMemory,
      RequestKind::SetClock};
  DeviceRequest request{kRequests[input.Byte() % std::size(kRequests)]};
  const uint8_t flags = input.Byte();
  static const auto setup = [] {
    SpectralSetup defaults;
    defaults.nirWavelengths = DefaultNirWavelengths();
    defaults.visWavelengths = DefaultVisWavelengths();
    ChooseJoinIndices(defaults.nirWavelengths, defaults.visWavelengths, defaults.visJoinIndex,
                      defaults.nirJoinIndex);
    return std::make_shared<const SpectralSetup>(defaults);
  }();
  DeviceState state;
  if (flags & 64) request.saveAs = program.path() / "chosen.csv";
  state.knownCount = input.Byte();
  state.deviceCount = input.Byte();
  const uint8_t stopByte = input.Byte();
  std::vector<Answer> answers;
  while (!input.empty()) {
    Answer& answer = answers.emplace_back();
    answer.mode = input.Byte();
    answer.pieceSize = input.Byte();
    answer.bytes = input.Counted();
  }

  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  auto transport = std::make_unique<FdStream>(fds[0], flags & 1 ? LinkKind::Serial : LinkKind::Tcp);
  peer.Start(fds[1], answers);

  std::atomic<bool> stop{false};
  timer.Arm(&stop, SteadyClock::now() + (stopByte >= 128
                                             ? std::chrono::microseconds(
                                                   2000 * (stopByte - 128) / kTimingDivisor)
                                             : kRunLimit));
  AcceptingPrompt prompt;
  StoringNothingWindow window;
  CommandContext context{*transport, state, stop, prompt, program.path()};
  context.setup = setup;
  context.timing.divisor = kTimingDivisor;
  ExecuteRequest(context, window, request);
  const Deadline raisedAt = timer.Disarm();
  // A move cut short keeps what it received; one run's file is no concern of the next.
  for (const std::filesystem::path& kept : FindKeptRecordFiles(program.path())) std::filesystem::remove(kept);
  if (raisedAt != Deadline::max() && SteadyClock::now() - raisedAt > kStopBound) std::abort();

  transport.reset();  // the peer sees the hang-up and ends
  peer.Join();
  return 0;
}
