// Stands in for a full or read-only disk where mounting one is impossible: while alive, every
// atomic write of the program whose target passes the filter fails with the given errno (after
// its temporary file was created, so the clean-up of the failed write is exercised too).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "foundation/text_io.h"

namespace orvane::testing {

class ScopedWriteFault {
 public:
  using Filter = std::function<bool(const std::filesystem::path& target)>;

  explicit ScopedWriteFault(int error, Filter applies = [](const std::filesystem::path&) { return true; })
      : failures_(std::make_shared<int>(0)) {
    SetWriteFaultForTesting([error, applies, failures = failures_](const std::filesystem::path& target) {
      if (!applies(target)) return 0;
      ++*failures;
      return error;
    });
  }
  ~ScopedWriteFault() { SetWriteFaultForTesting({}); }
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

  // How many writes failed so far.
  int failures() const { return *failures_; }

  // A filter for one file name in any folder.
  static Filter Named(std::string name) {
    return [name](const std::filesystem::path& target) { return target.filename() == name; };
  }

 private:
  std::shared_ptr<int> failures_;
};

}  // namespace orvane::testing
