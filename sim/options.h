// The simulator's command line.
#pragma once

#include <string>

#include "sim/instrument.h"
#include "sim/instrument_state.h"

namespace orvane::sim {

struct SimOptions {
  bool tcp = false;
  bool serial = false;
  int port = 16384;
  std::string linkPath;
  std::string controlPath;
  bool stdinControl = true;
  double addEverySeconds = 0;  // 0: never
  bool verbose = false;
  bool help = false;
  InstrumentConfig instrument;
  SlowPacing pacing;
  TimingSettings timing;
};

// false with a message on a malformed command line. Without --tcp and --serial the TCP
// side alone runs.
bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error);
const char* UsageText();

}  // namespace orvane::sim
