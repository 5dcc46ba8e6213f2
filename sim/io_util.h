// Small POSIX helpers shared by the simulator's sides: the process-wide stop signal,
// waiting without spinning, and writing a whole buffer to a non-blocking descriptor.
#pragma once

#include <string>
#include <string_view>

namespace orvane::sim {

// One pipe that becomes readable (and stays readable) once a stop was requested.
// Every poll() of the simulator includes it, so every thread ends promptly.
void InitStopSignal();
void RequestStop();
bool StopRequested();
int StopFd();

// Waits up to ms milliseconds; false when a stop was requested meanwhile.
bool SleepUnlessStopped(int ms);

enum class WriteResult { Done, PeerGone, Stopped };

// Writes all bytes, waiting for POLLOUT when the descriptor is full; a stop ends only the
// waiting, so a last answer (to "quit") still goes out.
WriteResult WriteAll(int fd, std::string_view bytes);

bool SetNonBlocking(int fd);

// Serialised, flushed line output on stdout (the machine-readable announcements and
// the answers of the stdin control channel share it).
void PrintLine(const std::string& line);
// Diagnostics on stderr, only when enabled with --verbose.
void SetVerbose(bool on);
void LogLine(const std::string& line);

}  // namespace orvane::sim
