// orvane-cli standard and qc: the standards of quality control and samples judged against
// them, over the quality-control database QC/quality.db of the program folder.
//
// Every input is checked before the database is touched, so bad input (exit 2) changes
// nothing; a write the database refuses (a full disk, a read-only folder) is exit 2 as well.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "foundation/text_io.h"
#include "quality/quality.h"
#include "spectral/colour_engine.h"
#include "spectral/spectral_setup.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#ifdef ORVANE_WITH_REPORT
#include "ui/qc_report_writer.h"
#endif

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// Exit status of every command here. kSomeFail comes from QcJudge alone, when a sample gets the
// verdict Fail; a warning still ends with kOk. kBadInput covers wrong arguments as well as files
// and databases that cannot be read or written.
constexpr int kOk = 0;
constexpr int kSomeFail = 1;
constexpr int kBadInput = 2;

// Options of one command: values by name, flags, and the remaining (positional) arguments.
struct Parsed {
  // Keyed by the option as typed, dashes included ("--limit"). ParseArgs lets no empty value in,
  // so a value found here has at least one character.
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;
  // Null means the option was not given. The pointer leads into the map, so it holds as long as
  // this Parsed does.
  const std::string* Value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
};

// Sorts the arguments from index first on. Subcommands pass 1 to step over their own word, while
// plain qc passes 0 because it has none. A false return has already printed its message and may
// leave out half filled, so callers return kBadInput at once.
bool ParseArgs(const char* command, const Args& args, size_t first, const std::set<std::string>& valueOptions,
               const std::set<std::string>& flagOptions, Parsed& out) {
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (valueOptions.count(a)) {
      // The next argument is taken as the value whatever it looks like, so a range with a negative
      // end works: "--da -1:0.5" stores "-1:0.5" under "--da".
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        std::fprintf(stderr, "orvane-cli %s: %s needs a non-empty value\n", command, a.c_str());
        return false;
      }
      // The increment steps over the value, so the loop does not meet it again as a positional
      // argument. emplace keeps the first value and reports false for a second one, which makes a
      // repeated option an error instead of a silent override.
      if (!out.values.emplace(a, args[++i]).second) {
        std::fprintf(stderr, "orvane-cli %s: %s given twice\n", command, a.c_str());
        return false;
      }
    } else if (flagOptions.count(a)) {
      out.flags.insert(a);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "orvane-cli %s: unknown option %s\n", command, a.c_str());
      return false;
    } else {
      // Words with a single dash, such as "-" or "-x", also land here and count as names or files;
      // a bare "--" is refused above as an unknown option.
      out.positional.push_back(a);
    }
  }
  return true;
}

fs::path ProgramFolderOf(const Parsed& p) {
  const std::string* folder = p.Value("--program-folder");
  return folder ? fs::path(*folder) : fs::path(".");
}

// Commands that only read do not make a database in a folder that has none: missing is then
// set and nullptr returned without a message.
std::unique_ptr<QcDatabase> OpenDatabase(const char* command, const Parsed& p, bool make = true, bool* missing = nullptr) {
  const fs::path file = QcDatabasePath(ProgramFolderOf(p));
  std::error_code ec;
  // The test must come before Open, which is also the call that makes a new database. The caller
  // sets missing to false beforehand, as it is written here only when the file is absent.
  if (!make && !fs::exists(file, ec)) {
    if (missing) {
      *missing = true;
    } else {
      std::fprintf(stderr, "orvane-cli %s: no standard yet (no %s)\n", command, file.c_str());
    }
    return nullptr;
  }
  std::unique_ptr<QcDatabase> db;
  // A failure to open leaves missing alone, so StandardList can tell a database that is absent (an
  // empty list) from one that is broken (an error).
  if (QcStatus status = QcDatabase::Open(file, db); !status.ok()) {
    std::fprintf(stderr, "orvane-cli %s: %s\n", command, status.message.c_str());
    return nullptr;
  }
  return db;
}

// Returns the exit status so that a caller can report and leave in one statement.
int Failed(const char* command, const QcStatus& status) {
  std::fprintf(stderr, "orvane-cli %s: %s\n", command, status.message.c_str());
  return kBadInput;
}

std::string ListLine(const Standard& s) {
  return s.name + "," + ConditionList(s.tolerance.conditions) + "," + FormulaName(s.tolerance.formula) + "," +
         ExactNumber(s.tolerance.limit);
}

// Three finite numbers "L,a,b".
std::optional<LabValues> ParseLab(const std::string& text) {
  // The count is checked before the parts are indexed: "50,0" has two fields and is refused. The
  // views point into text, which outlives them here.
  const std::vector<std::string_view> parts = SplitFields(text, ',');
  if (parts.size() != 3) return std::nullopt;
  const auto l = ParseFiniteNumber(parts[0]), a = ParseFiniteNumber(parts[1]), b = ParseFiniteNumber(parts[2]);
  if (!l || !a || !b) return std::nullopt;
  return LabValues{*l, *a, *b};
}

// The tolerance options of "standard add" applied to t; false with the option named.
bool ApplyToleranceOptions(const Parsed& p, ToleranceSet& t) {
  // An option that is not given leaves its field of t as the new standard had it. On false, t may
  // be partly changed; StandardAdd then drops the whole standard before a database is opened.
  const char* command = "standard add";
  if (const std::string* v = p.Value("--conditions")) {
    // ParseConditionList gets the conditions separated by spaces, so a copy is changed:
    // "D65/10,A/2" becomes "D65/10 A/2". The original text stays for the message.
    std::string spaced = *v;
    for (char& c : spaced)
      if (c == ',') c = ' ';
    const auto conditions = ParseConditionList(spaced);
    if (!conditions) {
      std::fprintf(stderr, "orvane-cli %s: --conditions %s: one to three of the conditions (e.g. D65/10,A/2,F11/10)\n",
                   command, v->c_str());
      return false;
    }
    t.conditions = *conditions;
  }
  if (const std::string* v = p.Value("--formula")) {
    const auto formula = ParseFormula(*v);
    if (!formula) {
      std::fprintf(stderr, "orvane-cli %s: --formula %s is not a formula (76, 94g, 94t, cmc:L:C, 00 or 00:kL:kC:kH)\n",
                   command, v->c_str());
      return false;
    }
    t.formula = *formula;
  }
  // Pairs each option with the field it fills, so both share one check. That check asks for a
  // finite number and no more; the finished standard goes through StandardProblem later.
  const std::pair<const char*, double*> numbers[] = {{"--limit", &t.limit}, {"--warn", &t.warnFraction}};
  for (const auto& [option, into] : numbers) {
    if (const std::string* v = p.Value(option)) {
      const auto number = ParseFiniteNumber(*v);
      if (!number) {
        std::fprintf(stderr, "orvane-cli %s: %s %s is not a number\n", command, option, v->c_str());
        return false;
      }
      *into = *number;
    }
  }
  if (const std::string* v = p.Value("--mi-limit")) {
    const auto number = ParseFiniteNumber(*v);
    if (!number) {
      std::fprintf(stderr, "orvane-cli %s: --mi-limit %s is not a number\n", command, v->c_str());
      return false;
    }
    t.metamerismLimit = *number;
  }
  // The same scheme for the ranges. Each target is an optional, so a component without its option
  // gets no range from here.
  const std::pair<const char*, std::optional<ComponentRange>*> ranges[] = {
      {"--dl", &t.dL}, {"--dc", &t.dC}, {"--dh", &t.dH}, {"--da", &t.da}, {"--db", &t.db}};
  for (const auto& [option, into] : ranges) {
    if (const std::string* v = p.Value(option)) {
      const auto range = ParseComponentRange(*v);
      if (!range) {
        std::fprintf(stderr, "orvane-cli %s: %s %s is not LO:HI (two numbers, LO <= HI)\n", command, option, v->c_str());
        return false;
      }
      *into = *range;
    }
  }
  return true;
}

// Builds the standard completely in memory, from a sample file or from given values, then adds
// note and tolerances, and opens the database last.
int StandardAdd(const Args& args) {
  const char* command = "standard add";
  Parsed p;
  if (!ParseArgs(command, args, 1,
                 {"--from", "--lab", "--condition", "--conditions", "--formula", "--limit", "--warn", "--dl", "--dc",
                  "--dh", "--da", "--db", "--mi-limit", "--note", "--program-folder"},
                 {}, p))
    return kBadInput;
  if (p.positional.size() != 1) {
    std::fprintf(stderr, "orvane-cli %s: give one NAME\n", command);
    return kBadInput;
  }
  Standard s;
  const std::string& name = p.positional[0];
  const std::string createdAt = LocalDateTimeText();
  const std::string* from = p.Value("--from");
  const std::string* lab = p.Value("--lab");
  // The double negation turns each pointer into a bool. They are equal when both options are given
  // or neither is, and both cases are refused.
  if (!!from == !!lab) {
    std::fprintf(stderr, "orvane-cli %s: give either --from SAMPLE_FILE or --lab L,a,b --condition COND\n", command);
    return kBadInput;
  }
  if (from) {
    // Refused rather than ignored, so that nobody believes the condition was applied to the sample
    // file.
    if (p.Value("--condition")) {
      std::fprintf(stderr, "orvane-cli %s: --condition goes with --lab\n", command);
      return kBadInput;
    }
    std::vector<SampleRecord> samples;
    if (!ReadSampleFiles(command, {*from}, samples)) return kBadInput;
    // One file was asked for and ReadSampleFiles sizes the vector to the number of files, so
    // front() exists.
    s = StandardFromSample(samples.front(), name, createdAt);
  } else {
    const std::optional<LabValues> values = ParseLab(*lab);
    const std::string* conditionText = p.Value("--condition");
    // Empty both when --condition is absent and when its text cannot be parsed; the one message
    // below serves both cases.
    const std::optional<ColourCondition> condition = conditionText ? ParseCondition(*conditionText) : std::nullopt;
    if (!values) {
      std::fprintf(stderr, "orvane-cli %s: --lab %s is not three numbers L,a,b\n", command, lab->c_str());
      return kBadInput;
    }
    if (!condition) {
      std::fprintf(stderr, "orvane-cli %s: --lab needs --condition COND (one condition, e.g. D50/2)\n", command);
      return kBadInput;
    }
    s = StandardFromLab(name, *values, *condition, createdAt);
  }
  // Note and tolerances must follow the branches above, since each branch assigns the whole of s
  // and would wipe out anything set earlier.
  if (const std::string* note = p.Value("--note")) s.note = *note;
  if (!ApplyToleranceOptions(p, s.tolerance)) return kBadInput;
  if (std::string problem = StandardProblem(s); !problem.empty()) {
    std::fprintf(stderr, "orvane-cli %s: %s\n", command, problem.c_str());
    return kBadInput;
  }
  // This call may make the database, so it stands after StandardProblem: a refused standard does
  // not leave a new database behind.
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p);
  if (!db) return kBadInput;
  if (QcStatus status = db->AddStandard(s); !status.ok()) return Failed(command, status);
  std::printf("%s\n", ListLine(s).c_str());
  return kOk;
}

int StandardList(const Args& args) {
  const char* command = "standard list";
  Parsed p;
  if (!ParseArgs(command, args, 1, {"--program-folder"}, {}, p)) return kBadInput;
  if (!p.positional.empty()) {
    std::fprintf(stderr, "orvane-cli %s: takes no arguments but --program-folder\n", command);
    return kBadInput;
  }
  bool missing = false;
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p, false, &missing);
  // No database simply means no standards: nothing is printed and the status is 0. With a database
  // that cannot be opened, the status is 2.
  if (!db) return missing ? kOk : kBadInput;
  std::vector<Standard> standards;
  if (QcStatus status = db->ListStandards(standards); !status.ok()) return Failed(command, status);
  for (const Standard& s : standards) std::printf("%s\n", ListLine(s).c_str());
  return kOk;
}

int StandardImport(const Args& args) {
  const char* command = "standard import";
  Parsed p;
  if (!ParseArgs(command, args, 1, {"--program-folder"}, {}, p)) return kBadInput;
  if (p.positional.size() != 1) {
    std::fprintf(stderr, "orvane-cli %s: give one FILE (CGATS or CxF3)\n", command);
    return kBadInput;
  }
  // The file is read before the database is opened, so an unreadable one does not make a database.
  // All its standards get the same creation time.
  const ImportedStandards imported = ReadStandardsFile(p.positional[0], LocalDateTimeText());
  if (!imported.error.empty()) {
    std::fprintf(stderr, "orvane-cli %s: %s\n", command, imported.error.c_str());
    return kBadInput;
  }
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p);
  if (!db) return kBadInput;
  // The database refuses the whole file when one of its names is taken.
  if (QcStatus status = db->AddStandards(imported.standards); !status.ok()) {
    // A taken name gets its own message, which names the file and says that nothing was stored;
    // every other failure goes out in the common form.
    if (status.kind != QcErrorKind::Exists) return Failed(command, status);
    std::fprintf(stderr, "orvane-cli %s: %s: %s; nothing was imported\n", command, p.positional[0].c_str(),
                 status.message.c_str());
    return kBadInput;
  }
  // Remarks wait until the standards are stored, so a refused import prints none. They go to
  // standard error, which keeps standard output to one line per standard.
  for (const std::string& remark : imported.remarks)
    std::fprintf(stderr, "orvane-cli %s: %s: %s\n", command, p.positional[0].c_str(), remark.c_str());
  for (const Standard& s : imported.standards) std::printf("%s\n", ListLine(s).c_str());
  return kOk;
}

// A null path passes, so a caller can hand over an optional output without testing it first.
bool CheckOutput(const char* command, const std::string* path) {
  if (!path) return true;
  std::error_code ec;
  // status follows symbolic links, so a link to a folder is refused and a link to a regular file
  // passes. A name that does not exist yet passes too.
  const fs::file_status status = fs::status(*path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    std::fprintf(stderr, "orvane-cli %s: %s exists and is not a regular file\n", command, path->c_str());
    return false;
  }
  return true;
}

int StandardExport(const Args& args) {
  const char* command = "standard export";
  Parsed p;
  if (!ParseArgs(command, args, 1, {"--out", "--program-folder"}, {}, p)) return kBadInput;
  const std::string* out = p.Value("--out");
  if (!out || p.positional.empty()) {
    std::fprintf(stderr, "orvane-cli %s: give NAME... and --out FILE.cxf\n", command);
    return kBadInput;
  }
  if (!CheckOutput(command, out)) return kBadInput;
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p, false);
  if (!db) return kBadInput;
  // Sized once and not changed afterwards, because objects holds pointers to these elements; they
  // must stay in place until WriteCxf3File returns. All names are looked up before the write, so
  // one that is not found means no output file.
  std::vector<Standard> standards(p.positional.size());
  for (size_t i = 0; i < standards.size(); ++i)
    if (QcStatus found = db->FindStandard(p.positional[i], standards[i]); !found.ok()) return Failed(command, found);
  std::vector<CxfObject> objects;
  for (const Standard& s : standards) objects.push_back({&s, true});
  CxfFileInformation information;
  information.createdAt = LocalDateTimeText();
  information.instrument = kCxfInstrumentName;
  if (int error = WriteCxf3File(*out, objects, information); error != 0) {
    std::fprintf(stderr, "orvane-cli %s: cannot write %s: %s\n", command, out->c_str(), std::strerror(error));
    return kBadInput;
  }
  std::printf("%s\n", out->c_str());
  return kOk;
}

// The name an evaluation records for a sample file: its file name when it lies in the
// program folder's DataBase (as the sample list names it), else the path as given.
std::string RecordedSampleFile(const fs::path& programFolder, const std::string& file) {
  std::error_code ec;
  // Both sides are brought to canonical form, with links and dots resolved, so different spellings
  // of the same folder compare equal.
  const fs::path folder = fs::weakly_canonical(SampleFolderPath(programFolder, SampleFolder::DataBase), ec);
  const fs::path path = fs::weakly_canonical(file, ec);
  // Matches files directly in DataBase; one in a subfolder of it keeps its full path.
  if (!ec && path.parent_path() == folder) return path.filename().string();
  // The path is made absolute, so it still holds when a later command runs from another folder:
  // "../x/s.txt" given in /data/run is recorded as "/data/x/s.txt".
  return fs::absolute(file, ec).lexically_normal().string();
}

#ifdef ORVANE_WITH_REPORT
// The evaluated samples as their files hold them now, for the report's pages (null for a
// deleted sample or a file that cannot be read).
std::vector<std::shared_ptr<const SampleRecord>> RecordedSamples(const fs::path& programFolder,
                                                                 const std::vector<EvaluationRecord>& records) {
  std::vector<std::shared_ptr<const SampleRecord>> samples;
  for (const EvaluationRecord& r : records) {
    // Undoes RecordedSampleFile: an absolute path is used as it stands, a bare name is looked up
    // in DataBase.
    const fs::path recorded(r.sampleFile);
    const fs::path file =
        recorded.is_absolute() ? recorded : SampleFolderPath(programFolder, SampleFolder::DataBase) / recorded;
    auto sample = std::make_shared<SampleRecord>();
    // Exactly one entry is added per record, null included, so sample i belongs to record i. A
    // deleted sample is not looked for on disk.
    samples.push_back(!r.sampleDeleted && ReadSampleFile(*sample, file) ? sample : nullptr);
  }
  return samples;
}
#endif

// Prints one line of nine fields per condition, one of four per metamerism index, and a closing
// one of three. The second field tells them apart: a condition name, "MI" or "overall".
void PrintEvaluation(const EvaluationRecord& r) {
  const char* name = r.sampleName.c_str();
  for (const ConditionResult& c : r.result.conditions) {
    const ColourDifference& d = c.components;
    // VerdictWord is copied into a std::string to give printf a terminated text; the temporary
    // lives until the call ends.
    std::printf("%s,%s,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%s\n", name, ConditionName(c.condition).c_str(), d.dL, d.da, d.db,
                d.dC, d.dH, c.deltaE, std::string(VerdictWord(c.verdict)).c_str());
  }
  for (const MetamerismResult& m : r.result.metamerism)
    std::printf("%s,MI,%s,%.4f\n", name, ConditionName(m.condition).c_str(), m.index);
  std::printf("%s,overall,%s\n", name, std::string(VerdictWord(r.result.verdict)).c_str());
}

int QcJudge(const Args& args) {
  const char* command = "qc";
  Parsed p;
  if (!ParseArgs(command, args, 0, {"--standard", "--program-folder"}, {"--record"}, p)) return kBadInput;
  const std::string* name = p.Value("--standard");
  if (!name || p.positional.empty()) {
    std::fprintf(stderr, "orvane-cli %s: give --standard NAME and at least one sample file\n", command);
    return kBadInput;
  }
  std::vector<SampleRecord> samples;
  // All samples are read before the first is judged, so one bad file stops the run without any
  // result lines.
  if (!ReadSampleFiles(command, p.positional, samples)) return kBadInput;
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p, false);
  if (!db) return kBadInput;
  Standard standard;
  if (QcStatus found = db->FindStandard(*name, standard); !found.ok()) return Failed(command, found);
  const fs::path programFolder = ProgramFolderOf(p);
  // Once set to kSomeFail it stays so, whatever the later samples give.
  int exitStatus = kOk;
  std::vector<EvaluationRecord> records;
  for (size_t i = 0; i < samples.size(); ++i) {
    // Samples come back in the order of the arguments, so index i names the same file in both
    // vectors.
    records.push_back(EvaluateSample(standard, samples[i], RecordedSampleFile(programFolder, p.positional[i]), LocalDateTimeText()));
    if (records.back().result.verdict == Verdict::Fail) exitStatus = kSomeFail;
  }
  // Recording comes first but its outcome is reported last, so the results are printed even when
  // the database refuses them. That refusal then outranks a failed sample: the status is 2, not 1.
  const QcStatus recorded = p.flags.count("--record") ? db->RecordEvaluations(records) : QcStatus::Ok();
  for (const EvaluationRecord& r : records) PrintEvaluation(r);
  if (!recorded.ok()) {
    std::fprintf(stderr, "orvane-cli %s: no evaluation was recorded: %s\n", command, recorded.message.c_str());
    return kBadInput;
  }
  return exitStatus;
}

// An output file may be new or a regular file (a folder or a device is refused).
int QcReport(const Args& args) {
  const char* command = "qc report";
  Parsed p;
  if (!ParseArgs(command, args, 1, {"--standard", "--csv", "--out", "--from", "--to", "--program-folder"}, {}, p))
    return kBadInput;
  const std::string* name = p.Value("--standard");
  const std::string* csv = p.Value("--csv");
  const std::string* pdf = p.Value("--out");
  if (!name || (!csv && !pdf) || !p.positional.empty()) {
    std::fprintf(stderr, "orvane-cli %s: give --standard NAME and --out FILE.pdf or --csv FILE.csv (or both)\n", command);
    return kBadInput;
  }
#ifndef ORVANE_WITH_REPORT
  // Stops the whole command, so --csv given alongside writes nothing either.
  if (pdf) {
    std::fprintf(stderr, "orvane-cli %s: this build has no PDF report (built without the GUI); use --csv\n", command);
    return kBadInput;
  }
#endif
  // Both outputs are checked before either is written, so an unusable PDF name does not leave a
  // lone CSV file.
  if (!CheckOutput(command, csv) || !CheckOutput(command, pdf)) return kBadInput;
  std::unique_ptr<QcDatabase> db = OpenDatabase(command, p, false);
  if (!db) return kBadInput;
  DateRange range;
  if (const std::string* from = p.Value("--from")) range.from = *from;
  if (const std::string* to = p.Value("--to")) range.to = *to;
  Standard standard;
  std::vector<EvaluationRecord> records;
  EvaluationStatistics statistics;
  // The standard is looked up first, so a name that is not found ends as an error and not as an
  // empty report. The two queries after it share name and range, so that figures and listed
  // evaluations cover the same selection.
  if (QcStatus found = db->FindStandard(*name, standard); !found.ok()) return Failed(command, found);
  if (QcStatus listed = db->ListEvaluations(*name, range, records); !listed.ok()) return Failed(command, listed);
  if (QcStatus counted = db->Statistics(*name, range, statistics); !counted.ok()) return Failed(command, counted);
  if (csv) {
    if (int error = WriteBatchCsv(*csv, records); error != 0) {
      std::fprintf(stderr, "orvane-cli %s: cannot write %s: %s\n", command, csv->c_str(), std::strerror(error));
      return kBadInput;
    }
  }
#ifdef ORVANE_WITH_REPORT
  if (pdf) {
    QcReportInput input;
    // A pointer to the local standard, which must stay alive until WriteQcReport returns.
    input.standard = &standard;
    input.evaluations = records;
    input.statistics = statistics;
    input.range = range;
    const fs::path programFolder = ProgramFolderOf(p);
    // Built from the same records in the same order as the evaluations, so the two lists match by
    // index.
    input.samples = RecordedSamples(programFolder, records);
    input.bandTables = LoadSpectralSetup(programFolder).bandTables;
    if (int error = WriteQcReport(input, *pdf); error != 0) {
      std::fprintf(stderr, "orvane-cli %s: cannot write %s: %s\n", command, pdf->c_str(), std::strerror(error));
      return kBadInput;
    }
  }
#endif
  const EvaluationStatistics& s = statistics;
  // Printed last, so these figures appear only after each requested file has been written. The
  // %lld fields need long long counts.
  std::printf("count,%lld\nmean,%.4f\nsd,%.4f\nmin,%.4f\nmax,%.4f\npass,%lld\nwarn,%lld\nfail,%lld\n", s.count, s.mean,
              s.standardDeviation, s.minimum, s.maximum, s.pass, s.warn, s.fail);
  return kOk;
}

}  // namespace

// The subcommand word stays in args, which is why the functions called here start parsing at index
// 1. No argument at all gives an empty word and ends in the usage message.
int RunStandard(const Args& args) {
  const std::string sub = args.empty() ? "" : args[0];
  if (sub == "add") return StandardAdd(args);
  if (sub == "list") return StandardList(args);
  if (sub == "import") return StandardImport(args);
  if (sub == "export") return StandardExport(args);
  std::fprintf(stderr, "orvane-cli standard: give add, list, import or export\n");
  return kBadInput;
}

int RunQc(const Args& args) {
  // Only the first argument is compared, so a sample file called "report" can still be judged when
  // it follows the options, as in "--standard X report".
  if (!args.empty() && args[0] == "report") return QcReport(args);
  return QcJudge(args);
}

}  // namespace orvane::cli
