// "report": sample files as a PDF, a page per sample, drawn by the window's code in ui/
// (through its Qt-free header; see CMakeLists.txt).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "cli/commands.h"
#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "spectral/spectral.h"
#include "ui/report_writer.h"

namespace orvane::cli {
namespace {

constexpr int kOk = 0;
constexpr int kBadInput = 2;

// An empty string means the option was not given; the parser refuses empty values, so the two
// cases cannot be confused.
struct ReportOptions {
  std::string out, compare, programFolder, tolerance, white, dark;
  std::vector<std::string> files;
};

bool ParseReportOptions(const Args& args, ReportOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Points at the field the option fills, so the value options share one set of checks; null
    // leaves a to be an unknown option or a file.
    std::string* into = a == "--out"               ? &o.out
                        : a == "--compare"         ? &o.compare
                        : a == "--tolerance"       ? &o.tolerance
                        : a == "--program-folder" ? &o.programFolder
                        : a == "--white"          ? &o.white
                        : a == "--dark"           ? &o.dark
                                                   : nullptr;
    if (into) {
      // A field already filled means the option was repeated, which ends with the same message as
      // a missing or empty value.
      if (i + 1 >= args.size() || args[i + 1].empty() || !into->empty()) {
        std::fprintf(stderr, "orvane-cli report: %s needs one non-empty value\n", a.c_str());
        return false;
      }
      *into = args[++i];
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "orvane-cli report: unknown option %s\n", a.c_str());
      return false;
    } else {
      // Only a double dash marks an option, so "-" and "-x" are taken as file names.
      o.files.push_back(a);
    }
  }
  if (o.white.empty() != o.dark.empty()) {
    std::fprintf(stderr, "orvane-cli report: --white and --dark go together\n");
    return false;
  }
  if (o.out.empty() || o.files.empty()) {
    std::fprintf(stderr, "orvane-cli report: --out FILE.pdf and at least one sample file are required\n");
    return false;
  }
  return true;
}

// The tolerance given, or the window's from settings.ini.
std::optional<double> ToleranceOf(const ReportOptions& o) {
  // This default comes from the data folder, not from --program-folder, which supplies only the
  // band tables.
  if (o.tolerance.empty()) return ReadTolerance(ResolveDataFolder());
  char* end = nullptr;
  const double value = std::strtod(o.tolerance.c_str(), &end);
  // Trailing text as in "2x" leaves end short of the terminator. The negated comparison rejects
  // NaN along with negatives, and HUGE_VAL catches "inf" and overflow such as "1e999".
  if (*end != '\0' || !(value >= 0) || value == HUGE_VAL) {
    std::fprintf(stderr, "orvane-cli report: --tolerance must be a number >= 0 (%s)\n", o.tolerance.c_str());
    return std::nullopt;
  }
  return value;
}

// Compares the files themselves, not the spelling of their paths, so "./a.csv" or a symbolic link
// to a.csv is recognised as the same file. An output that does not exist yet gives an error in ec,
// which counts as no match.
bool IsAnInput(const std::filesystem::path& out, const ReportOptions& o) {
  std::error_code ec;
  for (const std::string& file : o.files) {
    if (std::filesystem::equivalent(out, file, ec)) return true;
  }
  for (const std::string& file : {o.compare, o.white, o.dark}) {
    if (!file.empty() && std::filesystem::equivalent(out, file, ec)) return true;
  }
  return false;
}

}  // namespace

int RunReport(const Args& args) {
  ReportOptions o;
  if (!ParseReportOptions(args, o)) return kBadInput;
  const std::optional<double> tolerance = ToleranceOf(o);
  // Tests whether there is a value, not whether it is zero: "--tolerance 0" goes on, while an
  // empty result has already printed its message.
  if (!tolerance) return kBadInput;
  std::error_code ec;
  if (std::filesystem::is_directory(o.out, ec) || IsAnInput(o.out, o)) {
    std::fprintf(stderr, "orvane-cli report: --out %s is a folder or one of the inputs\n", o.out.c_str());
    return kBadInput;
  }
  std::vector<SampleRecord> samples, compare;
  std::optional<CustomReference> reference;
  // Every input is read before the report is written, so an unreadable one ends the run with an
  // existing PDF untouched.
  if (!ReadSampleFiles("report", o.files, samples)) return kBadInput;
  if (!o.compare.empty() && !ReadSampleFiles("report", {o.compare}, compare)) return kBadInput;
  if (!ReadCustomReferenceFiles("report", o.white, o.dark, reference)) return kBadInput;

  // The colours as "show" prints them: computed with this program folder's tables, against the
  // custom reference when one is given.
  ReportInput input;
  input.bandTables = LoadSpectralSetup(o.programFolder.empty() ? "." : o.programFolder).bandTables;
  input.customReference = reference ? &*reference : nullptr;
  // The input holds pointers into samples, compare and reference, so these must not be resized or
  // reset before WriteSampleReport returns.
  for (const SampleRecord& s : samples) input.samples.push_back(&s);
  if (!compare.empty()) input.compare = &compare.front();
  input.tolerance = *tolerance;
  // A non-zero result is used as an errno value for the message.
  if (int error = WriteSampleReport(input, o.out); error != 0) {
    std::fprintf(stderr, "orvane-cli report: cannot write %s: %s\n", o.out.c_str(), std::strerror(error));
    return kBadInput;
  }
  std::printf("%s\n", o.out.c_str());
  return kOk;
}

}  // namespace orvane::cli
