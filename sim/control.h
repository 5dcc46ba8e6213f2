// The control channel for tests and demos: one command per line on standard input and/or
// on a UNIX stream socket, each answered with one line starting "ok" or "error".
#pragma once

#include <string>
#include <vector>

#include "sim/instrument.h"

namespace orvane::sim {

// Interprets one control line; "quit" also requests the stop. Empty lines give "".
std::string RunControlLine(Instrument& instrument, const std::string& line);

// Reads control lines from standard input until end of file or stop.
void RunStdinControl(Instrument& instrument);

class ControlSocket {
 public:
  ControlSocket() = default;
  ~ControlSocket();
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

  bool Open(const std::string& path, std::string* error);
  // Serves any number of control clients at once until stop.
  void Run(Instrument& instrument);

 private:
  int listener_ = -1;
  std::string path_;
};

}  // namespace orvane::sim
