// The instrument's command interpreter: one command line in, the reply bytes out.
#pragma once

#include <cstdint>
#include <string>

#include "sim/instrument_state.h"

namespace orvane::sim {

struct Answer {
  std::string bytes;  // the whole reply, CR LF line ends included
  int delayMs = 0;    // how long the instrument works before it starts answering
  uint64_t repeats = 1;  // bytes is sent this many times in a row (a claimed memory streams)
};

// command: one line without its CR LF. Unknown or malformed commands get the error reply.
Answer AnswerCommand(InstrumentState& state, const std::string& command);

std::string ErrorReplyBytes();

}  // namespace orvane::sim
