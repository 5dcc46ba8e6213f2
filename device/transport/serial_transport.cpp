// Serial back end: the named device opened exclusively, 115200 baud, 8 data bits, no parity,
// 1 stop bit, raw. Non-blocking, so reads and writes wait in poll() with a deadline.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "device/transport/fd_stream.h"

namespace orvane {
namespace {

bool ConfigureLine(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: no data is EAGAIN, so a read of 0 means hang-up
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::unique_ptr<DeviceTransport> OpenSerialTransport(const std::string& devicePath, int* error) {
  auto fail = [error](int code) -> std::unique_ptr<DeviceTransport> {
    if (error) *error = code;
    return nullptr;
  };
  if (devicePath.empty()) return fail(ENOENT);
  int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // Exclusive use, like an unshared COM handle: a second open of the tty fails.
  if (::ioctl(fd, TIOCEXCL) != 0 || !ConfigureLine(fd)) {
    const int code = errno;
    ::close(fd);
    return fail(code);
  }
  ::tcflush(fd, TCIOFLUSH);
  return std::make_unique<FdStream>(fd, LinkKind::Serial);
}

}  // namespace orvane
