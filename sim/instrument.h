// The one simulated instrument shared by the TCP side, the serial side and the control
// channels: its state, the armed faults, the pacing of slow replies and the reply timing,
// under one lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/instrument_state.h"
#include "sim/timing.h"

namespace orvane::sim {

// What a side has to do for one command: wait, then send the pieces, repeats times in a row
// (a fault may replace that: drop, silence, or only the first half of bytes before closing).
struct ReplyPlan {
  std::string bytes;
  int delayMs = 0;
  FaultKind fault = FaultKind::None;
  std::vector<TimedPiece> pieces;
  uint64_t repeats = 1;
};

// Repeats of a flood: it ends only when the host goes away or the simulator stops.
inline constexpr uint64_t kEndlessRepeats = UINT64_MAX;

class Instrument {
 public:
  explicit Instrument(const InstrumentConfig& config) : state_(MakeInstrumentState(config)) {}

  // Runs one command. A fault that replaces the answer (error, drop, garbage, silent)
  // leaves the instrument untouched, as if the command had never been understood.
  ReplyPlan Handle(const std::string& command);

  int AddRecords(int count);
  int RecordCount();
  void ClearMemory();
  void ArmFault(const ArmedFault& fault);
  void ClearFaults();
  void SetMeasDelay(int ms);
  // kNoClaim ends the claim.
  void SetClaimedCount(long count);
  // Every sample from now on has sample shape's reflectance curve (its noise its own); kNoClaim:
  // each its own again.
  void SetFixedShape(long shape);
  void SetPacing(const SlowPacing& pacing);
  void SetTiming(const TimingSettings& timing);
  TimingSettings Timing();

 private:
  std::mutex mutex_;
  InstrumentState state_;
  FaultTable faults_;
  SlowPacing pacing_;
  ReplyTiming timing_;
};

// Text without "OK", without hex data and without the error text.
std::string GarbageBytes();
// One piece of a flood: the garbage text without its line end, repeated to FloodPieceBytes.
std::string FloodBytes();
inline constexpr size_t kFloodPieceBytes = 65536;

}  // namespace orvane::sim
