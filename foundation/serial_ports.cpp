#include "foundation/serial_ports.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace orvane {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A tty is a real port when its device has a driver bound ("device/driver" link).
bool HasDeviceDriver(const std::filesystem::path& tty) {
  std::error_code ec;
  return std::filesystem::exists(tty / "device" / "driver", ec);
}

// Follows links: /dev/serial/by-id/... names the adapter's tty.
bool IsCharacterDevice(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

bool SerialPortNameLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      // Compare the runs by value: skip leading zeros, then by length, then digit by digit.
      size_t is = i, js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      if (ie - is != je - js) return ie - is < je - js;
      const int c = a.compare(is, ie - is, b, js, je - js);
      if (c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;  // equal by value ("ttyS01" and "ttyS1"): a fixed order all the same
}

std::vector<std::string> ListSerialPorts(const std::filesystem::path& sysfsTty,
                                         const std::filesystem::path& devFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(sysfsTty, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (HasDeviceDriver(it->path())) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), SerialPortNameLess);
  std::vector<std::string> ports;
  ports.reserve(names.size());
  for (const std::string& name : names) ports.push_back((devFolder / name).string());
  return ports;
}

std::vector<std::string> WithSavedPort(std::vector<std::string> ports, const std::string& savedPort) {
  if (!savedPort.empty() && std::find(ports.begin(), ports.end(), savedPort) == ports.end() &&
      IsCharacterDevice(savedPort)) {
    ports.push_back(savedPort);
  }
  return ports;
}

}  // namespace orvane
