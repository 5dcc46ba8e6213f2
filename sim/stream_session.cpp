/*
 * Serves commands from one descriptor in a loop: incoming bytes are gathered into a line, each
 * finished line goes to the instrument, and the reply plan that comes back is carried out before
 * the next line is looked at. The delivery steps return an optional end reason; an empty one means
 * keep serving, and the first real one leaves the loop. The descriptor is not closed here, so that
 * stays with the caller.
 */
#include "sim/stream_session.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "sim/commands.h"
#include "sim/io_util.h"

namespace orvane::sim {
namespace {

std::optional<StreamEnd> FromWrite(WriteResult result) {
  if (result == WriteResult::PeerGone) return StreamEnd::PeerClosed;
  if (result == WriteResult::Stopped) return StreamEnd::Stopped;
  return std::nullopt;
}

// Carries out one reply plan; a value means the stream ends.
std::optional<StreamEnd> Deliver(int fd, const ReplyPlan& plan) {
  // The delay comes before the fault is looked at, so a dropped or silent reply also takes its
  // time.
  if (!SleepUnlessStopped(plan.delayMs)) return StreamEnd::Stopped;
  const std::string_view bytes = plan.bytes;
  switch (plan.fault) {
    case FaultKind::Drop:
      return StreamEnd::Dropped;
    // Nothing is written but the stream stays open, so the next command is served as usual.
    case FaultKind::Silent:
      return std::nullopt;
    case FaultKind::Cut:
      // Integer division: a 7-byte reply sends 3 bytes before the connection is dropped.
      if (auto end = FromWrite(WriteAll(fd, bytes.substr(0, bytes.size() / 2)))) return end;
      return StreamEnd::Dropped;
    default:
      // Faults without a case of their own act only through the pieces and the repeat count; zero
      // repeats send nothing.
      for (uint64_t repeat = 0; repeat < plan.repeats; ++repeat) {
        for (const TimedPiece& piece : plan.pieces) {
          if (!SleepUnlessStopped(piece.gapMs)) return StreamEnd::Stopped;
          if (auto end = FromWrite(WriteAll(fd, piece.bytes))) return end;
        }
      }
      return std::nullopt;
  }
}

std::optional<StreamEnd> RunCommand(int fd, Instrument& instrument, const std::string& command,
                                    const char* sideName) {
  const ReplyPlan plan = instrument.Handle(command);
  LogLine(std::string(sideName) + " <- " + command +
          (plan.fault == FaultKind::None ? "" : std::string(" [fault ") + FaultKindName(plan.fault) + "]"));
  return Deliver(fd, plan);
}

}  // namespace

StreamEnd ServeStream(int fd, Instrument& instrument, int preemptFd, const char* sideName) {
  std::string line;
  // Stays set until the next line end, so the rest of a long line is swallowed and answered with
  // one error reply.
  bool overlong = false;
  char buffer[4096];
  while (true) {
    pollfd p[3] = {{fd, POLLIN, 0}, {StopFd(), POLLIN, 0}, {preemptFd, POLLIN, 0}};
    // Without a preempting descriptor the count of 2 keeps the third entry out of the poll.
    if (poll(p, preemptFd >= 0 ? 3 : 2, -1) < 0) {
      if (errno == EINTR) continue;
      return StreamEnd::PeerClosed;
    }
    // A stop wins over a waiting client, and both win over unread input.
    if (p[1].revents) return StreamEnd::Stopped;
    if (preemptFd >= 0 && p[2].revents) return StreamEnd::Preempted;
    // A hang-up or error also counts as an event here; the read below then tells what happened.
    if (!p[0].revents) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return StreamEnd::PeerClosed;
    for (ssize_t i = 0; i < n; ++i) {
      const char ch = buffer[i];
      if (ch != '\r' && ch != '\n') {
        // The 256th character still fits; the 257th marks the line as overlong.
        if (line.size() < kMaxCommandLength) line += ch;
        else overlong = true;
        continue;
      }
      // CR LF ends a command; a lone CR or LF is accepted too, empty lines are ignored.
      if (line.empty() && !overlong) continue;
      std::optional<StreamEnd> end;
      if (overlong) {
        LogLine(std::string(sideName) + " <- overlong line");
        end = FromWrite(WriteAll(fd, ErrorReplyBytes()));
      } else {
        end = RunCommand(fd, instrument, line, sideName);
      }
      line.clear();
      overlong = false;
      // Commands left in the buffer after this one are discarded with the session.
      if (end) return *end;
    }
  }
}

}  // namespace orvane::sim
