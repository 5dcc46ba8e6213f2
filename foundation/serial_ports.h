// The system's serial ports: /dev/NAME for every tty of /sys/class/tty that a device driver
// backs (ttyS, ttyUSB, ttyACM and the like), without the virtual consoles and pseudo-terminals.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// sysfsTty is /sys/class/tty on a running system; tests pass a fake tree. Names are ordered
// by name, with digit runs compared by value (ttyS2 before ttyS10).
std::vector<std::string> ListSerialPorts(const std::filesystem::path& sysfsTty = "/sys/class/tty",
                                         const std::filesystem::path& devFolder = "/dev");

// Name order with digit runs compared by value.
bool SerialPortNameLess(const std::string& a, const std::string& b);

}  // namespace orvane
