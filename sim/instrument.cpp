#include "sim/instrument.h"

#include "sim/commands.h"

namespace orvane::sim {

namespace {
// No letters O or K in any case, so neither marker counting nor letter counting completes.
constexpr std::string_view kGarbagePattern = "#zq~7@x!%=^$(|?;";
}  // namespace

// 20 copies of the 16-character pattern and a line end make 322 bytes.
std::string GarbageBytes() {
  std::string out;
  for (int i = 0; i < 20; ++i) out += kGarbagePattern;
  out += "\r\n";
  return out;
}

std::string FloodBytes() {
  std::string out;
  out.reserve(kFloodPieceBytes);
  while (out.size() < kFloodPieceBytes) out += kGarbagePattern;
  out.resize(kFloodPieceBytes);
  return out;
}

ReplyPlan Instrument::Handle(const std::string& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  ReplyPlan plan;
  plan.fault = faults_.Take(command);
  switch (plan.fault) {
    case FaultKind::Error:
      plan.bytes = ErrorReplyBytes();
      break;
    case FaultKind::Garbage:
      plan.bytes = GarbageBytes();
      break;
    case FaultKind::Flood:
      plan.bytes = FloodBytes();
      plan.repeats = kEndlessRepeats;
      break;
    // Returns before the command is run, so a dropped "mclr" leaves the memory as it was.
    case FaultKind::Drop:
    case FaultKind::Silent:
      return plan;
    // Cut and Slow come here too: the command takes full effect and only the sending differs.
    default: {
      Answer answer = AnswerCommand(state_, command);
      plan.bytes = std::move(answer.bytes);
      plan.delayMs = answer.delayMs;
      plan.repeats = answer.repeats;
    }
  }
  // Added to the command's own delay: 200 ms of measuring and 500 ms of timing give 700.
  plan.delayMs += timing_.DelayFor(command);
  plan.pieces = plan.fault == FaultKind::Slow ? SlowPieces(plan.bytes, pacing_)
                                              : timing_.Pieces(plan.bytes);
  return plan;
}

// Returns the total now stored, not the number added.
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

void Instrument::SetFixedShape(long shape) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.fixedShape = shape;
}

void Instrument::SetClaimedCount(long count) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.claimedCount = count;
}

// Handle uses this pacing for the Slow fault alone.
void Instrument::SetPacing(const SlowPacing& pacing) {
  std::lock_guard<std::mutex> lock(mutex_);
  pacing_ = pacing;
}

void Instrument::SetTiming(const TimingSettings& timing) {
  std::lock_guard<std::mutex> lock(mutex_);
  timing_.Set(timing);
}

TimingSettings Instrument::Timing() {
  std::lock_guard<std::mutex> lock(mutex_);
  return timing_.settings();
}

}  // namespace orvane::sim
