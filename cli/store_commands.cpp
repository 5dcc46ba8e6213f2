#include <cstdio>

#include "cli/commands.h"

namespace orvane::cli {

int RunShow(const Args&) {
  std::fprintf(stderr, "orvane-cli show: not available yet\n");
  return 2;
}

int RunExport(const Args&) {
  std::fprintf(stderr, "orvane-cli export: not available yet\n");
  return 2;
}

}  // namespace orvane::cli
