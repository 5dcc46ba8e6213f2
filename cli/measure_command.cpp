#include <cstdio>

#include "cli/commands.h"

namespace orvane::cli {

int RunMeasure(const Args&) {
  std::fprintf(stderr, "orvane-cli measure: not available yet\n");
  return 2;
}

}  // namespace orvane::cli
