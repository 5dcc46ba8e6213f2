// The one simulated instrument shared by the TCP side, the serial side and the control
// channels: its state, the armed faults and the pacing of slow replies, under one lock.
#pragma once

#include <mutex>
#include <string>

#include "sim/faults.h"
#include "sim/instrument_state.h"

namespace orvane::sim {

struct SlowPacing {
  int pieceBytes = 256;
  int gapMs = 20;
};

// What a side has to do for one command.
struct ReplyPlan {
  std::string bytes;
  int delayMs = 0;
  FaultKind fault = FaultKind::None;
  SlowPacing pacing;
};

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
  void SetPacing(const SlowPacing& pacing);

 private:
  std::mutex mutex_;
  InstrumentState state_;
  FaultTable faults_;
  SlowPacing pacing_;
};

// Text without "OK", without hex data and without the error text.
std::string GarbageBytes();

}  // namespace orvane::sim
