#include "sim/control.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "sim/io_util.h"

namespace orvane::sim {
namespace {

// Bytes beyond this length are dropped until the line feed, so an endless line cannot grow the
// buffer; the shortened line is still run.
constexpr size_t kMaxControlLine = 1024;
// The largest count "dcnt" can say: nine digits.
constexpr long kMostClaim = 999999999;

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// Accepts a number only if it fills the whole text and lies in low..high: "12x" fails because
// strtol stops at the x. *value is written on success alone, so callers keep their defaults after
// a failure.
bool ParseCount(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  // strtol sets errno on overflow but never resets it, so an old error would reject a good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

std::string CountAnswer(int count) { return "ok count " + std::to_string(count); }

// fault <next|target words...> <kind> [times|always]
std::string ArmFault(Instrument& instrument, std::vector<std::string> t) {
  ArmedFault fault;
  long times = 1;
  // The repeat word is looked for only when four or more words are present, so in "fault meas
  // drop" the last word stays the kind. "fault upld 0 1 cut 2" loses its 2 here, leaving kind
  // "cut" and target "upld 0 1".
  if (t.size() >= 4 && t.back() == "always") {
    fault.remaining = kFaultAlways;
    t.pop_back();
  } else if (t.size() >= 4 && ParseCount(t.back(), 1, 1000000, &times)) {
    fault.remaining = static_cast<int>(times);
    t.pop_back();
  }
  if (t.size() < 3) return "error usage: fault <next|command> <kind> [times|always]";
  const auto kind = ParseFaultKind(t.back());
  if (!kind) return "error unknown fault kind: " + t.back();
  fault.kind = *kind;
  for (size_t i = 1; i + 1 < t.size(); ++i) fault.target += (i > 1 ? " " : "") + t[i];
  // Keeps the word as typed for the answer, since "next" and "any" are stored as an empty target,
  // which matches every command.
  const std::string shown = fault.target;
  if (fault.target == "next" || fault.target == "any") fault.target.clear();
  // "none" is in the name table and so parses; if armed, it would match commands without changing
  // them and hold back faults armed later.
  if (fault.kind == FaultKind::None) return "error unknown fault kind: none";
  instrument.ArmFault(fault);
  return "ok fault " + shown + " " + FaultKindName(fault.kind) + " " +
         (fault.remaining == kFaultAlways ? std::string("always") : std::to_string(fault.remaining));
}

std::string TimingAnswer(const TimingSettings& t) {
  return "ok timing delay " + std::to_string(t.replyDelayMs) + " lineend " +
         std::to_string(t.lineEndGapMs) + " pieces " + std::to_string(t.pieceGapMaxMs) + " seed " +
         std::to_string(t.pieceSeed) + " late " +
         (t.lateTarget.empty() ? std::string("none") : t.lateTarget + " " + std::to_string(t.lateMs));
}

// timing [off | delay MS | lineend MS | pieces MAXGAP [SEED] | late <command words...> MS]
std::string SetTiming(Instrument& instrument, const std::vector<std::string>& t) {
  // Works on a copy, so each form changes its own fields and keeps the others, and a rejected line
  // returns before anything is stored.
  TimingSettings timing = instrument.Timing();
  long ms = 0;
  const std::string what = t.size() >= 2 ? t[1] : "";
  if (t.size() == 1) {
    return TimingAnswer(timing);
  } else if (what == "off" && t.size() == 2) {
    timing = TimingSettings{};
  } else if (what == "delay" && t.size() == 3 && ParseCount(t[2], 0, 600000, &ms)) {
    timing.replyDelayMs = static_cast<int>(ms);
  } else if (what == "lineend" && t.size() == 3 && ParseCount(t[2], 0, 60000, &ms)) {
    timing.lineEndGapMs = static_cast<int>(ms);
  } else if (what == "pieces" && (t.size() == 3 || t.size() == 4) &&
             ParseCount(t[2], 0, 60000, &ms)) {
    // Leaving out the seed sets it to 1 and does not keep the earlier one.
    long seed = 1;
    if (t.size() == 4 && !ParseCount(t[3], 0, 1L << 62, &seed)) return "error bad seed: " + t[3];
    timing.pieceGapMaxMs = static_cast<int>(ms);
    timing.pieceSeed = static_cast<uint64_t>(seed);
  } else if (what == "late" && t.size() >= 4 && ParseCount(t.back(), 0, 600000, &ms)) {
    // The words between "late" and the final number form the target: "timing late upld 0 1 500"
    // delays "upld 0 1" by 500 ms.
    timing.lateTarget.clear();
    for (size_t i = 2; i + 1 < t.size(); ++i) timing.lateTarget += (i > 2 ? " " : "") + t[i];
    timing.lateMs = static_cast<int>(ms);
  } else {
    return "error usage: timing [off | delay MS | lineend MS | pieces MAXGAP [SEED] | late COMMAND MS]";
  }
  instrument.SetTiming(timing);
  return TimingAnswer(timing);
}

// One call may finish several lines or none; pending carries the unfinished rest to the next call.
// replyFd is not used when toStdout is set, which is why standard input passes -1.
void ServeControlBytes(Instrument& instrument, int replyFd, std::string& pending, const char* bytes, size_t n,
                       bool toStdout) {
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != '\n') {
      if (pending.size() < kMaxControlLine) pending += bytes[i];
      continue;
    }
    if (!pending.empty() && pending.back() == '\r') pending.pop_back();
    const std::string answer = RunControlLine(instrument, pending);
    pending.clear();
    if (answer.empty()) continue;
    if (toStdout) PrintLine(answer);
    else WriteAll(replyFd, answer + "\n");
  }
}

}  // namespace

std::string RunControlLine(Instrument& instrument, const std::string& line) {
  const std::vector<std::string> t = Tokens(line);
  if (t.empty()) return "";
  const std::string& word = t[0];
  long n = 1;
  if (word == "add" && t.size() <= 2 && (t.size() == 1 || ParseCount(t[1], 0, 100000, &n))) {
    return CountAnswer(instrument.AddRecords(static_cast<int>(n)));
  }
  if (word == "count" && t.size() == 1) return CountAnswer(instrument.RecordCount());
  if (word == "clear" && t.size() == 1) {
    instrument.ClearMemory();
    return CountAnswer(0);
  }
  if (word == "fault") return ArmFault(instrument, t);
  if ((word == "clear-fault" || word == "clear-faults") && t.size() == 1) {
    instrument.ClearFaults();
    return "ok faults cleared";
  }
  if (word == "delay" && t.size() == 2 && ParseCount(t[1], 0, 600000, &n)) {
    instrument.SetMeasDelay(static_cast<int>(n));
    return "ok delay " + t[1];
  }
  long gap;
  if (word == "slow" && t.size() == 3 && ParseCount(t[1], 1, 1 << 20, &n) && ParseCount(t[2], 0, 60000, &gap)) {
    instrument.SetPacing(SlowPacing{static_cast<int>(n), static_cast<int>(gap)});
    return "ok slow " + t[1] + " " + t[2];
  }
  if (word == "claim" && t.size() == 2 && t[1] == "off") {
    instrument.SetClaimedCount(kNoClaim);
    return "ok claim off";
  }
  if (word == "claim" && t.size() == 2 && ParseCount(t[1], 0, kMostClaim, &n)) {
    instrument.SetClaimedCount(n);
    return "ok claim " + t[1];
  }
  if (word == "shape" && t.size() == 2 && t[1] == "off") {
    instrument.SetFixedShape(kNoClaim);
    return "ok shape off";
  }
  if (word == "shape" && t.size() == 2 && ParseCount(t[1], 0, kMostClaim, &n)) {
    instrument.SetFixedShape(n);
    return "ok shape " + t[1];
  }
  if (word == "timing") return SetTiming(instrument, t);
  if (word == "ping" && t.size() == 1) return "ok pong";
  if (word == "quit" && t.size() == 1) {
    RequestStop();
    return "ok quit";
  }
  return "error unknown control command: " + line;
}

void RunStdinControl(Instrument& instrument) {
  std::string pending;
  char buffer[1024];
  while (!StopRequested()) {
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    // A signal can interrupt poll before revents is filled; the fields are still 0 then, so the
    // loop simply polls again.
    if (poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents) return;
    if (!p[0].revents) continue;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of input: the last line counts even without its line end.
      ServeControlBytes(instrument, -1, pending, "\n", pending.empty() ? 0 : 1, true);
      return;
    }
    ServeControlBytes(instrument, -1, pending, buffer, static_cast<size_t>(n), true);
  }
}

ControlSocket::~ControlSocket() {
  // Open resets the descriptor when bind or listen fails, so the socket file is removed only by
  // the object that is listening on it.
  if (listener_ >= 0) {
    close(listener_);
    unlink(path_.c_str());
  }
}

bool ControlSocket::Open(const std::string& path, std::string* error) {
  sockaddr_un address{};
  // Equal length is refused too, because the copy below includes the terminating zero.
  if (path.size() >= sizeof address.sun_path) {
    *error = "control socket path too long: " + path;
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so that accept4 returns at once if a client has gone between poll and the
  // accept.
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  unlink(path.c_str());  // a socket file left by an earlier run
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
    *error = "cannot listen on " + path + ": " + std::strerror(errno);
    // Comes after the message is built, since close may change errno.
    close(listener_);
    listener_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

void ControlSocket::Run(Instrument& instrument) {
  struct Client {
    int fd;
    std::string pending;
  };
  std::vector<Client> clients;
  char buffer[1024];
  while (!StopRequested()) {
    // Rebuilt each round in a fixed order: stop, listener, then the clients, so p[i] belongs to
    // clients[i - 2].
    std::vector<pollfd> p = {{StopFd(), POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Client& c : clients) p.push_back({c.fd, POLLIN, 0});
    if (poll(p.data(), p.size(), -1) < 0 && errno != EINTR) break;
    if (p[0].revents) break;
    if (p[1].revents) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // The new client has no entry in p yet and is first served in the next round.
      if (fd >= 0) clients.push_back({fd, {}});
    }
    for (size_t i = 2; i < p.size(); ++i) {
      if (!p[i].revents) continue;
      Client& c = clients[i - 2];
      const ssize_t n = read(c.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of file or a read error ends this client alone; unlike on standard input, its
      // unfinished line is discarded.
      if (n <= 0) {
        close(c.fd);
        // Only marked here: erasing inside the loop would shift the later clients away from their
        // poll entries.
        c.fd = -1;
        continue;
      }
      ServeControlBytes(instrument, c.fd, c.pending, buffer, static_cast<size_t>(n), false);
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
  for (const Client& c : clients) close(c.fd);
}

}  // namespace orvane::sim
