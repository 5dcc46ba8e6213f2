#include "sim/instrument.h"

#include "sim/commands.h"

namespace orvane::sim {

std::string GarbageBytes() {
  // No letters O or K in any case, so neither marker counting nor letter counting completes.
  static const std::string kPattern = "#zq~7@x!%=^$(|?;";
  std::string out;
  for (int i = 0; i < 20; ++i) out += kPattern;
  out += "\r\n";
  return out;
}

ReplyPlan Instrument::Handle(const std::string& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  ReplyPlan plan;
  plan.fault = faults_.Take(command);
  plan.pacing = pacing_;
  switch (plan.fault) {
    case FaultKind::Error:
      plan.bytes = ErrorReplyBytes();
      return plan;
    case FaultKind::Garbage:
      plan.bytes = GarbageBytes();
      return plan;
    case FaultKind::Drop:
    case FaultKind::Silent:
      return plan;
    default:
      break;
  }
  Answer answer = AnswerCommand(state_, command);
  plan.bytes = std::move(answer.bytes);
  plan.delayMs = answer.delayMs;
  return plan;
}

int Instrument::AddRecords(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddStoredRecords(state_, count);
  return static_cast<int>(state_.memory.size());
}

int Instrument::RecordCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(state_.memory.size());
}

void Instrument::ClearMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.memory.clear();
}

void Instrument::ArmFault(const ArmedFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Arm(fault);
}

void Instrument::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Clear();
}

void Instrument::SetMeasDelay(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.measDelayMs = ms;
}

void Instrument::SetPacing(const SlowPacing& pacing) {
  std::lock_guard<std::mutex> lock(mutex_);
  pacing_ = pacing;
}

}  // namespace orvane::sim
