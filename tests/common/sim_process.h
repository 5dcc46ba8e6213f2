// orvane-sim as a child process for tests and benchmarks: started on an ephemeral port on
// 127.0.0.1 and/or a pseudo-terminal behind a symlink, with its control socket.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace orvane::testing {

class SimProcess {
 public:
  // Starts the simulator with both sides and the extra options; folder holds the control
  // socket and the serial link.
  SimProcess(const std::filesystem::path& folder, const std::vector<std::string>& extra) {
    controlPath_ = (folder / "control.sock").string();
    linkPath_ = (folder / "tty").string();
    std::vector<std::string> args = {ORVANE_BUILD_DIR "/orvane-sim", "--port", "0", "--link",
                                     linkPath_, "--control", controlPath_, "--no-stdin",
                                     "--meas-delay", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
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
    stdout_ = ::fdopen(out[0], "r");
    char line[512];
    while (pid_ > 0 && std::fgets(line, sizeof line, stdout_)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.rfind("tcp 127.0.0.1:", 0) == 0) port_ = std::stoi(text.substr(14));
      if (text == "ready") {
        ready_ = true;
        break;
      }
    }
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (stdout_) std::fclose(stdout_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  int port() const { return port_; }
  const std::string& linkPath() const { return linkPath_; }

  // One control line and its answer ("ok ..." or "error ...").
  std::string Control(const std::string& line) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", controlPath_.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return "error connect";
    }
    std::string request = line + "\n";
    if (::write(fd, request.data(), request.size()) < 0) {
      ::close(fd);
      return "error write";
    }
    std::string answer;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') answer.push_back(c);
    ::close(fd);
    return answer;
  }

 private:
  pid_t pid_ = -1;
  FILE* stdout_ = nullptr;
  int port_ = 0;
  bool ready_ = false;
  std::string controlPath_;
  std::string linkPath_;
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
