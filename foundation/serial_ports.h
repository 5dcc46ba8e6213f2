// The system's serial ports: /dev/NAME for every tty of /sys/class/tty that a device driver
// backs (ttyS, ttyUSB, ttyACM and the like), without the virtual consoles and pseudo-terminals;
// and the list the connection dialog offers, which keeps the saved port.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// sysfsTty is /sys/class/tty on a running system; tests pass a fake tree. Names are ordered
// by name, with digit runs compared by value (ttyS2 before ttyS10).
std::vector<std::string> ListSerialPorts(const std::filesystem::path& sysfsTty = "/sys/class/tty",
                                         const std::filesystem::path& devFolder = "/dev");

// The ports the connection dialog offers: the listed ones, and after them the saved port when
// it is not among them but names a character device (a pseudo-terminal, or an adapter under a
// name or link the driver list does not show). The saved port is not opened here.
std::vector<std::string> WithSavedPort(std::vector<std::string> ports, const std::string& savedPort);

// Name order with digit runs compared by value.
bool SerialPortNameLess(const std::string& a, const std::string& b);

}  // namespace orvane
