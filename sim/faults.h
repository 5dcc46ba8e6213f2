// Faults a test can arm: for the next command of any kind, or for the next command that
// matches a target (a whole command text such as "upld 0 1", or its first word such as "meas").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

enum class FaultKind {
  None,
  Error,    // answer "ERROR: invalid command" instead
  Drop,     // close the connection without answering
  Cut,      // send the first half of the reply, then close the connection
  Slow,     // send the reply in small pieces with pauses between them
  Garbage,  // answer text without any "OK" marker and without data
  Silent,   // swallow the command and never answer it
  Flood,    // answer with an endless stream of text without markers or line ends
};

std::optional<FaultKind> ParseFaultKind(const std::string& name);
const char* FaultKindName(FaultKind kind);

inline constexpr int kFaultAlways = -1;

struct ArmedFault {
  std::string target;  // empty: any command ("next")
  FaultKind kind = FaultKind::None;
  int remaining = 1;  // kFaultAlways: never used up
};

// Not thread-safe by itself: the instrument guards it with its own lock.
class FaultTable {
 public:
  void Arm(ArmedFault fault) { armed_.push_back(std::move(fault)); }
  void Clear() { armed_.clear(); }
  // The first armed fault (in arming order) that applies to the command; uses it up.
  FaultKind Take(const std::string& command);
  size_t Size() const { return armed_.size(); }

 private:
  std::vector<ArmedFault> armed_;
};

bool FaultMatches(const std::string& target, const std::string& command);

}  // namespace orvane::sim
