/*
 * Translates fault names to kinds and back, and picks the fault that applies to a command. One
 * table serves both directions, so several names may share a kind. Take walks the armed faults in
 * arming order and lets FaultMatches compare targets.
 */
#include "sim/faults.h"

namespace orvane::sim {
namespace {

struct FaultName {
  const char* name;
  FaultKind kind;
};

// The first name of each kind is the one printed back.
constexpr FaultName kFaultNames[] = {
    {"error", FaultKind::Error},     {"drop", FaultKind::Drop},      {"cut", FaultKind::Cut},
    {"close-mid", FaultKind::Cut},   {"slow", FaultKind::Slow},      {"garbage", FaultKind::Garbage},
    {"silent", FaultKind::Silent},   {"never", FaultKind::Silent},   {"flood", FaultKind::Flood},
    {"none", FaultKind::None},
};

}  // namespace

std::optional<FaultKind> ParseFaultKind(const std::string& name) {
  for (const FaultName& entry : kFaultNames) {
    if (name == entry.name) return entry.kind;
  }
  return std::nullopt;
}

const char* FaultKindName(FaultKind kind) {
  for (const FaultName& entry : kFaultNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "none";
}

// The target "meas" matches "meas" and "meas w" but not "measure"; "upld 0" does not match "upld 0
// 1", as only the first word is compared.
bool FaultMatches(const std::string& target, const std::string& command) {
  if (target.empty() || target == command) return true;
  const size_t space = command.find(' ');
  return space != std::string::npos && command.compare(0, space, target) == 0;
}

FaultKind FaultTable::Take(const std::string& command) {
  for (auto it = armed_.begin(); it != armed_.end(); ++it) {
    if (!FaultMatches(it->target, command)) continue;
    // Copied before the erase, which invalidates the iterator.
    const FaultKind kind = it->kind;
    if (it->remaining != kFaultAlways && --it->remaining <= 0) armed_.erase(it);
    return kind;
  }
  return FaultKind::None;
}

}  // namespace orvane::sim
