// orvane-sim as a child process for tests and benchmarks. Every wait on it is bounded: a
// simulator that never becomes ready leaves ready() false with the reason, and the child is
// killed and reaped whatever happened.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvane::testing {

// Guards against a hanging simulator only; no test asserts on timing. The start-up guard is
// generous for the sanitizer builds.
constexpr int kHangGuardMs = 5000;
constexpr int kReadyGuardMs = 20000;

inline int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads from fd into out until done(out) holds, the peer closes (eof set) or the guard expires.
inline bool ReadUntil(int fd, std::string& out, const std::function<bool(const std::string&)>& done,
                      bool* eof = nullptr, int guardMs = kHangGuardMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  if (eof) *eof = false;
  char buffer[8192];
  while (!done(out)) {
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, RemainingMs(deadline));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      if (eof) *eof = true;
      return done(out);
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

class SimProcess {
 public:
  // The simulator most tests want: TCP on an ephemeral port of 127.0.0.1, a pseudo-terminal
  // behind folder/tty, the control socket folder/control.sock, measurements without delay,
  // then the extra options. Its standard error is dropped.
  SimProcess(const std::filesystem::path& folder, const std::vector<std::string>& extra)
      : controlPath_((folder / "control.sock").string()), linkPath_((folder / "tty").string()) {
    std::vector<std::string> args = {"--port", "0", "--link", linkPath_, "--control", controlPath_,
                                     "--no-stdin", "--meas-delay", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    Start(std::move(args), true);
  }
  // The simulator with exactly these options; Control() talks to its standard input.
  explicit SimProcess(std::vector<std::string> args) {
    signal(SIGPIPE, SIG_IGN);  // a closed pipe must fail the test, not kill it
    Start(std::move(args), false);
  }
  ~SimProcess() {
    Terminate();
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }  // why it is not ready
  int port() const { return port_; }
  const std::string& linkPath() const { return linkPath_; }
  const std::string& ptyPath() const { return ptyPath_; }
  const std::vector<std::string>& announcements() const { return announcements_; }

  // One control line and its answer ("ok ..." or "error ..."; "" when none came).
  std::string Control(const std::string& line) {
    return controlPath_.empty() ? ControlOnStdin(line) : ControlOnSocket(line);
  }

  // The next line of standard output; "" at its end or when none comes within the guard.
  std::string ReadLine(int guardMs = kHangGuardMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    size_t end;
    while ((end = outBuffer_.find('\n')) == std::string::npos) {
      const size_t before = outBuffer_.size();
      if (!ReadUntil(stdout_, outBuffer_, [before](const std::string& s) { return s.size() > before; },
                     &stdoutEnded_, RemainingMs(deadline)) ||
          stdoutEnded_) {
        return "";
      }
    }
    std::string line = outBuffer_.substr(0, end);
    outBuffer_.erase(0, end + 1);
    return line;
  }

  // SIGTERM, then as Wait().
  int Terminate() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return Wait();
  }

  // Waits for the process to end (killing it when it outlives the guard) and reaps it; its
  // exit status, or -1 when it did not exit normally.
  int Wait(int guardMs = kHangGuardMs) {
    const pid_t pid = pid_;
    pid_ = -1;
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && RemainingMs(deadline) > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void Start(std::vector<std::string> args, bool quietStderr) {
    args.insert(args.begin(), ORVANE_BUILD_DIR "/orvane-sim");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return Fail("no pipe: " + std::string(std::strerror(errno)));
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return Fail("no pipe: " + std::string(std::strerror(errno)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (quietStderr) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (spawned != 0) {
      pid_ = -1;
      return Fail(std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned));
    }
    AwaitReady();
  }

  // Reads the announcements up to "ready"; on none in time, ends the child and says why.
  void AwaitReady() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyGuardMs);
    for (;;) {
      const std::string line = ReadLine(RemainingMs(deadline));
      if (line == "ready") {
        ready_ = true;
        return;
      }
      if (line.empty()) break;
      announcements_.push_back(line);
      if (line.rfind("tcp 127.0.0.1:", 0) == 0) port_ = std::stoi(line.substr(14));
      if (line.rfind("pty ", 0) == 0) ptyPath_ = line.substr(4);
    }
    if (stdoutEnded_) {
      Fail("orvane-sim ended before it was ready (exit status " + std::to_string(Wait()) + ")");
    } else {
      Terminate();
      Fail("orvane-sim was not ready within " + std::to_string(kReadyGuardMs) + " ms");
    }
  }

  void Fail(std::string why) { failure_ = std::move(why); }

  std::string ControlOnStdin(const std::string& line) {
    const std::string bytes = line + "\n";
    if (write(stdin_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return "";
    return ReadLine();
  }

  std::string ControlOnSocket(const std::string& line) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", controlPath_.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return "error connect";
    }
    const std::string request = line + "\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      close(fd);
      return "error write";
    }
    std::string answer;
    ReadUntil(fd, answer, [](const std::string& s) { return s.find('\n') != std::string::npos; });
    close(fd);
    return answer.substr(0, answer.find('\n'));
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  bool stdoutEnded_ = false;
  bool ready_ = false;
  std::string failure_;
  int port_ = 0;
  std::string controlPath_;
  std::string linkPath_;
  std::string ptyPath_;
  std::string outBuffer_;
  std::vector<std::string> announcements_;
};

// A TCP port on 127.0.0.1 where nothing listens (a worker pointed there keeps trying).
inline int UnusedPort() {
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

}  // namespace orvane::testing
