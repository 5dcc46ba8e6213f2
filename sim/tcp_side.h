// The Wi-Fi side: a TCP listener on 127.0.0.1 serving one client at a time. A new
// connection replaces the current one, so a host that reconnects after a failure is served
// even when its old connection was never closed properly.
#pragma once

#include <string>

#include "sim/instrument.h"

namespace orvane::sim {

inline constexpr int kDefaultTcpPort = 16384;

class TcpSide {
 public:
  TcpSide() = default;
  ~TcpSide();
  TcpSide(const TcpSide&) = delete;
  TcpSide& operator=(const TcpSide&) = delete;

  // port 0 picks a free port; Port() tells which.
  bool Open(int port, std::string* error);
  int Port() const { return port_; }
  // Serves clients until a stop is requested.
  void Run(Instrument& instrument);

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace orvane::sim
