#include "sim/serial_side.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "sim/io_util.h"
#include "sim/stream_session.h"

namespace orvane::sim {
namespace {

// Points linkPath at target atomically (a temporary link renamed over the old one).
bool ReplaceSymlink(const std::string& target, const std::string& linkPath, std::string* error) {
  const std::string temporary = linkPath + ".tmp" + std::to_string(getpid());
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
    *error = "cannot link " + linkPath + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A hang-up discards what the host has not read yet; give it up to this long to read the
// part of a reply that a "cut" fault sent before the line goes dead.
constexpr int kDrainLimitMs = 1000;
constexpr int kDrainStepMs = 10;

void WaitUntilHostRead(int slave) {
  // Written bytes reach the input queue asynchronously: look only after a first pause.
  for (int waited = 0; waited < kDrainLimitMs; waited += kDrainStepMs) {
    if (!SleepUnlessStopped(kDrainStepMs)) return;
    int queued = 0;
    if (ioctl(slave, TIOCINQ, &queued) != 0 || queued == 0) return;
  }
}

}  // namespace

SerialSide::~SerialSide() {
  CloseTerminal();
  if (!linkPath_.empty()) unlink(linkPath_.c_str());
}

bool SerialSide::Open(const std::string& linkPath, std::string* error) {
  linkPath_ = linkPath;
  return OpenTerminal(error);
}

bool SerialSide::OpenTerminal(std::string* error) {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    *error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  SetNonBlocking(master_);
  termios settings{};
  if (tcgetattr(slave_, &settings) == 0) {
    cfmakeraw(&settings);
    cfsetispeed(&settings, B115200);
    cfsetospeed(&settings, B115200);
    tcsetattr(slave_, TCSANOW, &settings);
  }
  devicePath_ = name;
  if (!linkPath_.empty() && !ReplaceSymlink(devicePath_, linkPath_, error)) return false;
  return true;
}

void SerialSide::CloseTerminal() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = slave_ = -1;
}

void SerialSide::Run(Instrument& instrument) {
  while (!StopRequested()) {
    const StreamEnd end = ServeStream(master_, instrument, -1, "serial");
    if (end == StreamEnd::Stopped) return;
    // The line was dropped (or failed): hang up and offer a fresh terminal.
    WaitUntilHostRead(slave_);
    CloseTerminal();
    std::string error;
    if (!OpenTerminal(&error)) {
      PrintLine("error " + error);
      RequestStop();
      return;
    }
    PrintLine("pty " + devicePath_);
  }
}

}  // namespace orvane::sim
