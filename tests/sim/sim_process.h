// Runs build/orvane-sim as a child process for a test: announcements and stdin control
// answers on a pipe, plain sockets and the pty for the raw wire.
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace orvane::simtest {

// Guards against a hanging simulator only; no test asserts on timing.
constexpr int kHangGuardMs = 5000;

inline int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads from fd into out until done(out) holds, the peer closes (eof set) or the guard expires.
inline bool ReadUntil(int fd, std::string& out, const std::function<bool(const std::string&)>& done,
                      bool* eof = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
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

inline size_t CountMarkers(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("OK"); at != std::string::npos; at = text.find("OK", at + 2)) ++count;
  return count;
}

// Complete when the text holds `markers` "OK" markers and ends with a line end.
inline std::function<bool(const std::string&)> UntilMarkers(size_t markers) {
  return [markers](const std::string& s) {
    return CountMarkers(s) >= markers && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0;
  };
}

inline bool UntilLineEnd(const std::string& s) { return s.find("\r\n") != std::string::npos; }

class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    signal(SIGPIPE, SIG_IGN);  // a closed socket or pipe must fail the test, not kill it
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    args.insert(args.begin(), ORVANE_BUILD_DIR "/orvane-sim");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    while (pid_ > 0) {
      const std::string line = ReadLine();
      if (line.empty() || line == "ready") break;
      announcements_.push_back(line);
      if (line.rfind("tcp 127.0.0.1:", 0) == 0) port_ = std::stoi(line.substr(14));
      if (line.rfind("pty ", 0) == 0) ptyPath_ = line.substr(4);
    }
  }
  ~SimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait();
    }
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  int Port() const { return port_; }
  const std::string& PtyPath() const { return ptyPath_; }
  const std::vector<std::string>& Announcements() const { return announcements_; }

  // One control line on stdin; its answer line from stdout.
  std::string Control(const std::string& line) {
    const std::string bytes = line + "\n";
    if (write(stdin_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return "";
    return ReadLine();
  }

  std::string ReadLine() {
    size_t end;
    while ((end = outBuffer_.find('\n')) == std::string::npos) {
      bool eof = false;
      const size_t before = outBuffer_.size();
      if (!ReadUntil(stdout_, outBuffer_, [before](const std::string& s) { return s.size() > before; }, &eof) ||
          eof) {
        return "";
      }
    }
    std::string line = outBuffer_.substr(0, end);
    outBuffer_.erase(0, end + 1);
    return line;
  }

  int Terminate() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return Wait();
  }

  // Waits for the process to end; its exit status, or -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  std::string ptyPath_;
  std::string outBuffer_;
  std::vector<std::string> announcements_;
};

inline int ConnectTcp(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline int OpenRawTerminal(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  termios settings{};
  tcgetattr(fd, &settings);
  cfmakeraw(&settings);
  tcsetattr(fd, TCSANOW, &settings);
  return fd;
}

// Sends one command line and collects its reply.
inline std::string Exchange(int fd, const std::string& command,
                            const std::function<bool(const std::string&)>& done = UntilLineEnd,
                            bool* eof = nullptr) {
  const std::string line = command + "\r\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "<write failed>";
  std::string reply;
  ReadUntil(fd, reply, done, eof);
  return reply;
}

}  // namespace orvane::simtest
