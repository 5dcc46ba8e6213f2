// Serving one byte stream (a TCP connection or the pty master): split the incoming bytes
// into command lines, let the instrument answer, and carry out the reply plan and its fault.
#pragma once

#include "sim/instrument.h"

namespace orvane::sim {

enum class StreamEnd {
  PeerClosed,  // the host closed its end (or the stream failed)
  Dropped,     // a fault asked to close the connection
  Stopped,     // the simulator is stopping
  Preempted,   // preemptFd became readable (a new TCP client is waiting)
};

// Longest command line accepted; a longer one is answered with the error reply.
inline constexpr size_t kMaxCommandLength = 256;

// fd must be non-blocking. preemptFd is polled between commands; -1 for none.
StreamEnd ServeStream(int fd, Instrument& instrument, int preemptFd, const char* sideName);

}  // namespace orvane::sim
