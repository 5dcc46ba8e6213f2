// The serial side: a pseudo-terminal in raw mode standing in for the instrument's serial
// port. The host opens the slave device (or the optional symlink to it). A fault that drops
// the connection hangs the terminal up and opens a fresh one, re-pointing the symlink.
#pragma once

#include <string>

#include "sim/instrument.h"

namespace orvane::sim {

class SerialSide {
 public:
  SerialSide() = default;
  ~SerialSide();
  SerialSide(const SerialSide&) = delete;
  SerialSide& operator=(const SerialSide&) = delete;

  // linkPath: empty for no symlink.
  bool Open(const std::string& linkPath, std::string* error);
  const std::string& DevicePath() const { return devicePath_; }
  void Run(Instrument& instrument);

 private:
  bool OpenTerminal(std::string* error);
  void CloseTerminal();

  int master_ = -1;
  // Kept open so the master never sees a hang-up (and poll() never spins) while no host
  // has the device open.
  int slave_ = -1;
  std::string devicePath_;
  std::string linkPath_;
};

}  // namespace orvane::sim
