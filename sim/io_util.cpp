/*
 * Turns a stop request into a pipe that becomes readable, so that code blocked in poll() wakes up,
 * and builds the sleep and the full-buffer write on it. InitStopSignal has to run before anything
 * waits on StopFd, because until then the descriptor is -1, which poll() ignores. PrintLine and
 * LogLine share one mutex, so their lines do not mix when several threads write.
 */
#include "sim/io_util.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace orvane::sim {
namespace {

int g_stopPipe[2] = {-1, -1};
std::atomic<bool> g_stopped{false};
std::atomic<bool> g_verbose{false};
std::mutex g_outputMutex;

}  // namespace

void InitStopSignal() {
  if (g_stopPipe[0] >= 0) return;
  if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    perror("orvane-sim: pipe");
    _exit(2);
  }
}

void RequestStop() {
  // The exchange lets one caller through, so a single byte is written however many threads ask.
  if (g_stopped.exchange(true)) return;
  const char byte = 'q';
  // Never read: the pipe stays readable for every later poll().
  ssize_t ignored = write(g_stopPipe[1], &byte, 1);
  (void)ignored;
}

bool StopRequested() { return g_stopped.load(); }

int StopFd() { return g_stopPipe[0]; }

bool SleepUnlessStopped(int ms) {
  if (ms <= 0) return !StopRequested();
  pollfd p{StopFd(), POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, ms);
  } while (rc < 0 && errno == EINTR);
  return rc == 0 && !StopRequested();
}

WriteResult WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The stop pipe is looked at here and not before write(), which is what lets a short answer
    // leave after a stop.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p[2] = {{fd, POLLOUT, 0}, {StopFd(), POLLIN, 0}};
      if (poll(p, 2, -1) < 0 && errno != EINTR) return WriteResult::PeerGone;
      if (p[1].revents) return WriteResult::Stopped;
      // With POLLOUT also set, the next write() is tried and reports the real outcome.
      if ((p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p[0].revents & POLLOUT)) {
        return WriteResult::PeerGone;
      }
      continue;
    }
    return WriteResult::PeerGone;
  }
  return WriteResult::Done;
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void PrintLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SetVerbose(bool on) { g_verbose = on; }

void LogLine(const std::string& line) {
  if (!g_verbose) return;
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::fprintf(stderr, "orvane-sim: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace orvane::sim
