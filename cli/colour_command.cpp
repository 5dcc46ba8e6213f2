#include <cstdio>

#include "cli/commands.h"

namespace orvane::cli {

int RunColour(const Args&) {
  std::fprintf(stderr, "orvane-cli colour: not available yet\n");
  return 2;
}

}  // namespace orvane::cli
