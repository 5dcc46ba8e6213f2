// A file's modification time in nanoseconds, as the store compares it to notice changes it did
// not make.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace orvane {

inline int64_t ModificationTimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace orvane
