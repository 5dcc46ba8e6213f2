/*
 * Turns the command line into a SimOptions, going through the arguments from left to right. Plain
 * switches are handled first; for the rest, a helper fetches the following argument, and numbers
 * pass a converter that checks syntax and range before they are stored. Options that are not given
 * keep the defaults already in the struct, and a repeated one overwrites its earlier value. On
 * failure parsing ends at once with a message, and the options read so far stay changed.
 */
#include "sim/options.h"

#include <cerrno>
#include <cstdlib>

namespace orvane::sim {
namespace {

// Accepts decimal text that strtol reads to its end: "12x" leaves end at the x and is refused, and
// a number too large for long sets errno. The limits are inclusive, and on failure *value keeps
// its old content.
bool ToLong(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ToSeed(const std::string& text, uint64_t* value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // strtoull takes "-1" and wraps it to the largest value, so a leading minus is refused here.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0) return false;
  *value = v;
  return true;
}

bool ToSeconds(const std::string& text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Written as !(v >= 0) so that NaN, for which v >= 0 is false, is refused too; the upper limit
  // also catches "inf" and overflow.
  if (text.empty() || *end != '\0' || !(v >= 0) || v > 86400) return false;
  *value = v;
  return true;
}

// Lists the options followed by a value. A new one has to be entered here as well as in
// ParseOptions; otherwise it is reported as unknown.
bool TakesValue(const std::string& name) {
  static const char* const kValueOptions[] = {"--port",       "--link",  "--control", "--seed",
                                              "--records",    "--add-every", "--meas-delay", "--clock",
                                              "--ssid",       "--slow-piece", "--slow-gap",
                                              "--reply-delay", "--line-end-gap", "--pieces",
                                              "--pieces-seed", "--late", "--late-ms"};
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

}  // namespace

const char* UsageText() {
  return "usage: orvane-sim [options]\n"
         "  --tcp                 serve TCP on 127.0.0.1 (the default when --serial is not given)\n"
         "  --port N              TCP port (default 16384; 0 picks a free port); implies --tcp\n"
         "  --serial              serve a pseudo-terminal in raw mode\n"
         "  --link PATH           symlink PATH to the pseudo-terminal; implies --serial\n"
         "  --control PATH        control channel on a UNIX socket at PATH\n"
         "  --no-stdin            do not read control lines from standard input\n"
         "  --seed N              seed of all simulated data (default 1)\n"
         "  --records N           records in the instrument's memory at start (default 0)\n"
         "  --add-every SECONDS   add one record to the memory every SECONDS (default never)\n"
         "  --meas-delay MS       time a measurement takes (default 200)\n"
         "  --clock TEXT          start the instrument clock at \"YYYY/MM/DD hh:mm:ss\"\n"
         "                        (default: the host's local time)\n"
         "  --ssid TEXT           identity text answered to \"ssid\"\n"
         "  --slow-piece BYTES    piece size of slow replies (default 256)\n"
         "  --slow-gap MS         pause between the pieces of slow replies (default 20)\n"
         "  --reply-delay MS      wait this long before every reply (default 0)\n"
         "  --line-end-gap MS     send the final CR LF of each reply on its own after MS\n"
         "  --pieces MAXGAP       send replies in 2 to 4 pieces cut at random byte positions,\n"
         "                        with random gaps of up to MAXGAP ms\n"
         "  --pieces-seed N       seed of those cuts and gaps (default 1)\n"
         "  --late COMMAND        answer the first matching command late, once\n"
         "  --late-ms MS          how late (default 1500)\n"
         "  --verbose             log commands and connections on standard error\n"
         "  --help                this text\n";
}

bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error) {
  bool explicitTcp = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Steps i past the argument it takes, so the loop does not read it as an option: for "--seed
    // 7" the next round starts after the 7. The name is checked first, so a misspelt last option
    // is called unknown rather than short of a value.
    auto value = [&](std::string* out) {
      if (!TakesValue(name)) {
        *error = "unknown option " + name;
        return false;
      }
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    // Filled by the value() call in the middle of the chain below, so the branches after that call
    // can rely on it. When a converter refuses the text, its condition is false and control runs
    // on to the last else: "--port 70000" ends as a bad value.
    std::string v;
    long n = 0;
    if (name == "--tcp") {
      explicitTcp = true;
    } else if (name == "--serial") {
      options->serial = true;
    } else if (name == "--no-stdin") {
      options->stdinControl = false;
    } else if (name == "--verbose") {
      options->verbose = true;
    } else if (name == "--help" || name == "-h") {
      // Parsing goes on, so a mistake later on the line still makes the call fail instead of
      // showing the help.
      options->help = true;
    } else if (!value(&v)) {
      return false;
    } else if (name == "--port" && ToLong(v, 0, 65535, &n)) {
      options->port = static_cast<int>(n);
      explicitTcp = true;
    } else if (name == "--link" && !v.empty()) {
      options->linkPath = v;
      options->serial = true;
    } else if (name == "--control" && !v.empty()) {
      options->controlPath = v;
    } else if (name == "--seed" && ToSeed(v, &options->instrument.seed)) {
    } else if (name == "--records" && ToLong(v, 0, 100000, &n)) {
      options->instrument.initialRecords = static_cast<int>(n);
    } else if (name == "--add-every" && ToSeconds(v, &options->addEverySeconds)) {
    } else if (name == "--meas-delay" && ToLong(v, 0, 600000, &n)) {
      options->instrument.measDelayMs = static_cast<int>(n);
    } else if (name == "--clock") {
      ClockSeconds t;
      if (!ParseClock(v, &t)) {
        *error = "--clock needs \"YYYY/MM/DD hh:mm:ss\"";
        return false;
      }
      options->instrument.startClock = t;
    } else if (name == "--ssid") {
      options->instrument.identity = v;
    } else if (name == "--slow-piece" && ToLong(v, 1, 1 << 20, &n)) {
      options->pacing.pieceBytes = static_cast<int>(n);
    } else if (name == "--slow-gap" && ToLong(v, 0, 60000, &n)) {
      options->pacing.gapMs = static_cast<int>(n);
    } else if (name == "--reply-delay" && ToLong(v, 0, 600000, &n)) {
      options->timing.replyDelayMs = static_cast<int>(n);
    } else if (name == "--line-end-gap" && ToLong(v, 0, 60000, &n)) {
      options->timing.lineEndGapMs = static_cast<int>(n);
    } else if (name == "--pieces" && ToLong(v, 0, 60000, &n)) {
      options->timing.pieceGapMaxMs = static_cast<int>(n);
    } else if (name == "--pieces-seed" && ToSeed(v, &options->timing.pieceSeed)) {
    } else if (name == "--late" && !v.empty()) {
      options->timing.lateTarget = v;
    } else if (name == "--late-ms" && ToLong(v, 0, 600000, &n)) {
      options->timing.lateMs = static_cast<int>(n);
    } else {
      *error = "bad value for " + name + ": " + v;
      return false;
    }
  }
  // "--serial" alone leaves TCP off, "--serial --port 0" runs both, and no side option at all
  // gives TCP.
  options->tcp = explicitTcp || !options->serial;
  return true;
}

}  // namespace orvane::sim
