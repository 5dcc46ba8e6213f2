/*
 * Runs orvane-cli by matching argv[1] against the kCommands table and passing the remaining
 * arguments to that row's function, whose return value becomes the exit status. Requests for help
 * are answered before a command runs. Standard output is flushed and checked at the end, so lost
 * results turn a success into status 2.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const orvane::cli::Args&);
  // Printed after "orvane-cli ", so the text starts with the command name; further lines must
  // bring their own indentation and, for another form, their own "orvane-cli".
  const char* usage;
};

// Rows are listed in the usage in this order. Without ORVANE_WITH_REPORT the report row is absent,
// and "report" ends as an unknown command with status 2.
constexpr Command kCommands[] = {
    {"colour", orvane::cli::RunColour, "colour < reflectances      (31 or 36 band values)"},
    {"deltae", orvane::cli::RunDeltaE,
     "deltae [--formula 76|94g|94t|cmc:L:C|00|00:KL:KC:KH] < pairs   (lines L1,a1,b1,L2,a2,b2)"},
    {"lab", orvane::cli::RunLab, "lab [--condition COND]... FILE...   (COND e.g. D65/10, A/2, F11/10)"},
    {"metamerism", orvane::cli::RunMetamerism,
     "metamerism --reference COND --test COND [--formula F] STANDARD FILE..."},
    {"whiteness", orvane::cli::RunWhiteness, "whiteness [--observer 2|10] FILE..."},
    {"show", orvane::cli::RunShow, "show [--white W.csv --dark D.csv] [--program-folder DIR] FILE..."},
    {"export", orvane::cli::RunExport,
     "export --format raw|reflectance|lab|cgats [--equal-interval] [--white W.csv --dark D.csv]\n"
     "                [--program-folder DIR] --out PATH FILE..."},
#ifdef ORVANE_WITH_REPORT
    {"report", orvane::cli::RunReport,
     "report [--compare FILE] [--tolerance T] [--white W.csv --dark D.csv]\n"
     "                [--program-folder DIR] --out FILE.pdf FILE..."},
#endif
    {"standard", orvane::cli::RunStandard,
     "standard add NAME (--from SAMPLE_FILE | --lab L,a,b --condition COND) [--conditions COND,...]\n"
     "                [--formula F] [--limit X] [--warn FRACTION] [--dl LO:HI] [--dc LO:HI] [--dh LO:HI]\n"
     "                [--da LO:HI] [--db LO:HI] [--mi-limit X] [--note TEXT] [--program-folder DIR]\n"
     "  orvane-cli standard list [--program-folder DIR]\n"
     "  orvane-cli standard import FILE [--program-folder DIR]       (CGATS or CxF3)\n"
     "  orvane-cli standard export NAME... --out FILE.cxf [--program-folder DIR]"},
    {"qc", orvane::cli::RunQc,
     "qc --standard NAME [--record] [--program-folder DIR] FILE...\n"
     "  orvane-cli qc report --standard NAME [--out FILE.pdf] [--csv FILE.csv] [--from DATE] [--to DATE]\n"
     "                [--program-folder DIR]"},
    {"repair", orvane::cli::RunRepair, "repair [--program-folder DIR]   (adds DataBase's unlisted sample files to its list; stores kept records of a copy into BackUp)"},
    {"measure", orvane::cli::RunMeasure,
     "measure (--tcp HOST[:PORT] | --serial DEVICE) [--program-folder DIR] [--count N]\n"
     "                [--timeout S] [--white | --dark | --copy | --move | --clear]"},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: orvane-cli COMMAND [ARGS]\n");
  for (const Command& c : kCommands) std::fprintf(to, "  orvane-cli %s\n", c.usage);
}

bool IsHelp(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

// The usage asked for (on standard output, exit 0), or -1 when none was asked for.
int PrintAskedUsage(const Command& c, int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    // --help counts at any position, even where an option expects its value, but -h only directly
    // after the command: "show -h" prints the usage, while in "show a.csv -h" the -h is passed on
    // to RunShow.
    if (std::strcmp(argv[i], "--help") != 0 && !(i == 2 && std::strcmp(argv[i], "-h") == 0)) continue;
    std::printf("usage: orvane-cli %s\n", c.usage);
    // printf may only fill the buffer, so a write error can first show at the flush.
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (IsHelp(argv[1])) {
    PrintUsage(stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    if (int status = PrintAskedUsage(c, argc, argv); status >= 0) return status;
    // argc is at least 2 here, so the range is valid, and empty when nothing follows the command
    // name.
    int status = c.run(orvane::cli::Args(argv + 2, argv + argc));
    // Results on a full disk or a closed pipe are lost: not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "orvane-cli %s: cannot write standard output: %s\n", c.name, std::strerror(errno));
      // A failure status from the command itself is kept, as it tells more than the lost output.
      if (status == 0) status = 2;
    }
    return status;
  }
  // Reached only when no name matched exactly, case included.
  std::fprintf(stderr, "orvane-cli: unknown command \"%s\"\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
