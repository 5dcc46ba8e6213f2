// The quality-control database: standards, their tolerance sets and the recorded evaluations
// in one SQLite file, QC/quality.db in the program folder (beside DataBase, whose sample files
// the evaluations name). Write-ahead log, foreign keys, every value a bound parameter, every
// change one transaction: a failed write changes nothing and says why (QcStatus), and a kill
// at any moment leaves a database that opens with every committed change. The sample files
// stay the truth of the measurements; the database never writes one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quality/evaluation.h"
#include "quality/qc_status.h"
#include "quality/standard.h"

struct sqlite3;

namespace orvane {

class SqliteStatement;

constexpr const char* kQcFolder = "QC";
constexpr const char* kQcDatabaseFileName = "quality.db";
std::filesystem::path QcDatabasePath(const std::filesystem::path& programFolder);

// Evaluation times from..to, both inclusive, as date-time text or any prefix of one
// ("2024/05" to "2024/06/15"); an empty end is open.
struct DateRange {
  std::string from, to;
};

// One point of the trend chart: an evaluation's time, ΔE under the primary condition, verdict.
struct TrendPoint {
  std::string time;
  double deltaE = 0;
  Verdict verdict = Verdict::Pass;
};

struct EvaluationStatistics {
  long long count = 0;
  double mean = 0, standardDeviation = 0, minimum = 0, maximum = 0;  // of ΔE under the primary condition
  long long pass = 0, warn = 0, fail = 0;
};

// The standard's colour as text that reads back to the same numbers ("spectrum v1 ... v81" or
// "lab COND L a b").
std::string FormatStandardColour(const StandardColour& colour);
std::optional<StandardColour> ParseStandardColour(std::string_view text);

class QcDatabase {
 public:
  // Opens the file (the folder and the file are made when missing) and brings its schema from
  // whatever version it has to this program's, one step at a time.
  static QcStatus Open(const std::filesystem::path& file, std::unique_ptr<QcDatabase>& database);
  ~QcDatabase();
  QcDatabase(const QcDatabase&) = delete;
  QcDatabase& operator=(const QcDatabase&) = delete;

  // Schema version of this program.
  static int SchemaVersion();

  // All or none; a name in use (or given twice) is refused with Exists.
  QcStatus AddStandards(const std::vector<Standard>& standards);
  QcStatus AddStandard(const Standard& standard) { return AddStandards({standard}); }
  // Rename and edit in one: the standard keeps its evaluations.
  QcStatus ReplaceStandard(const std::string& name, const Standard& edited);
  // The standard with its evaluations.
  QcStatus DeleteStandard(const std::string& name);
  QcStatus ListStandards(std::vector<Standard>& standards);
  QcStatus FindStandard(const std::string& name, Standard& standard);

  // Records the evaluation of record.standardName (which must exist); sets record.id.
  QcStatus RecordEvaluation(EvaluationRecord& record);
  // The same for many in one transaction: all or none.
  QcStatus RecordEvaluations(std::vector<EvaluationRecord>& records);
  // Oldest first.
  QcStatus ListEvaluations(const std::string& standardName, const DateRange& range, std::vector<EvaluationRecord>& records);
  QcStatus EvaluationsOfSample(const std::string& sampleFile, std::vector<EvaluationRecord>& records);
  // What the batch table shows without reading everything: how many, the rows first ..
  // first + count - 1 of ListEvaluations' order, and every evaluation's point of the trend.
  QcStatus CountEvaluations(const std::string& standardName, const DateRange& range, long long& count);
  QcStatus EvaluationsPage(const std::string& standardName, const DateRange& range, long long first, long long count,
                           std::vector<EvaluationRecord>& records);
  QcStatus Trend(const std::string& standardName, const DateRange& range, std::vector<TrendPoint>& points);
  QcStatus Statistics(const std::string& standardName, const DateRange& range, EvaluationStatistics& statistics);

  // What the sample list did to a sample file: its evaluations follow a rename (file and
  // sample name) and are kept, marked, after a delete.
  QcStatus RenameSampleFile(const std::string& from, const std::string& to, const std::string& newName);
  QcStatus MarkSamplesDeleted(const std::vector<std::string>& sampleFiles);

 private:
  class Statements;
  explicit QcDatabase(sqlite3* db);
  QcStatus Migrate();
  QcStatus InTransaction(std::string_view what, const std::function<QcStatus()>& work);
  QcStatus StandardId(const std::string& name, long long& id);
  QcStatus InsertEvaluation(EvaluationRecord& record);
  QcStatus ReadEvaluations(std::string_view where, const std::function<void(SqliteStatement&)>& bind,
                           std::vector<EvaluationRecord>& records);

  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace orvane
