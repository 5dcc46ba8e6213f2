// orvane-cli run as a script runs it: in a folder of the test's, the arguments each quoted,
// standard input from a text (empty by default); its exit status and both outputs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_io.h"

namespace orvane::testing {

struct CliResult {
  int status = -1;
  std::string out, err;
};

inline CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
                        const std::string& input = "") {
  std::string command = "cd '" + folder.string() + "' && '" ORVANE_BUILD_DIR "/orvane-cli'";
  for (const std::string& a : args) command += " '" + a + "'";
  const std::filesystem::path in = folder / "stdin.txt", out = folder / "stdout.txt", err = folder / "stderr.txt";
  if (WriteFileAtomic(in, input) != 0) return {};
  command += " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  CliResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ReadFileBytes(out, run.out);
  ReadFileBytes(err, run.err);
  for (const std::filesystem::path& file : {in, out, err}) std::filesystem::remove(file);
  return run;
}

}  // namespace orvane::testing
