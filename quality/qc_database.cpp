/*
 * Keeps standards, their tolerance sets and recorded evaluations in an SQLite database. Open makes
 * the connection ready and brings the schema up to date before a caller gets the object. Changes
 * run through InTransaction, so they are stored whole or not at all, and failures come back as a
 * QcStatus made by StatusOf. Statements are prepared once and shared by all methods, so a method
 * resets its statement when it has finished reading. An evaluation is spread over three tables: a
 * basis that many evaluations can share, the evaluation itself, and one row per condition.
 */
#include "quality/qc_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "foundation/text_io.h"
#include "quality/qc_schema.h"
#include "quality/sqlite_statement.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Another program (the window beside orvane-cli) may hold the write lock for a moment.
constexpr int kBusyWaitMs = 5000;
// Text compares above every date-time that starts with the bound, so "to" takes a whole day.
constexpr std::string_view kAfterPrefix = "\x7f";

QcStatus Error(QcErrorKind kind, std::string message) { return {kind, std::move(message)}; }

// The end of a date range, used with "<". For "2024/05/01" the bound is that text plus the byte
// 0x7F; "2024/05/01 23:59:59" has a space at that place, which sorts lower, so the whole day is
// included. An empty end leaves a bound above any text that begins with a digit.
std::string UpperBound(const DateRange& range) { return range.to + std::string(kAfterPrefix); }

// Sorts an errno value into a full disk or a missing right to write, and returns otherwise for the
// rest, zero included.
QcErrorKind KindOfSystemError(int error, QcErrorKind otherwise) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return QcErrorKind::DiskFull;
  if (error == EROFS || error == EACCES || error == EPERM) return QcErrorKind::ReadOnly;
  return otherwise;
}

// Turns an SQLite result code into a status. DONE and ROW count as success, so the result of a
// step can be passed in directly. Call it before anything else uses the connection, because the
// message and the system error are those of the latest failure.
QcStatus StatusOf(sqlite3* db, int code, std::string_view what) {
  if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return QcStatus::Ok();
  QcErrorKind kind = QcErrorKind::Failed;
  // The low byte is the primary code; extended codes add detail above it. A unique violation,
  // 2067, becomes 19 here, which is SQLITE_CONSTRAINT.
  switch (code & 0xFF) {
    case SQLITE_FULL: kind = QcErrorKind::DiskFull; break;
    case SQLITE_READONLY: kind = QcErrorKind::ReadOnly; break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: kind = KindOfSystemError(db ? sqlite3_system_errno(db) : 0, QcErrorKind::Failed); break;
    case SQLITE_PERM: kind = QcErrorKind::ReadOnly; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = QcErrorKind::Busy; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: kind = QcErrorKind::Corrupt; break;
    // The full code tells a name already taken from other broken constraints. This works only with
    // extended result codes, which Open switches on.
    case SQLITE_CONSTRAINT: kind = code == SQLITE_CONSTRAINT_UNIQUE ? QcErrorKind::Exists : QcErrorKind::Invalid; break;
    default: break;
  }
  std::string message(what);
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (kind == QcErrorKind::DiskFull) message += " (the disk is full)";
  if (kind == QcErrorKind::ReadOnly) message += " (the database cannot be written)";
  return Error(kind, message);
}

// Lets one loop handle the five optional ranges of a tolerance set through pointers to members.
struct RangeColumns {
  std::optional<ComponentRange> ToleranceSet::*member;
};
// The order must match the column order in StandardQuery and kInsertTolerance, since the loops
// advance by position and not by name. A swapped entry would store one range in another's columns
// without any error.
constexpr RangeColumns kRangeColumns[] = {
    {&ToleranceSet::dL}, {&ToleranceSet::dC}, {&ToleranceSet::dH}, {&ToleranceSet::da}, {&ToleranceSet::db}};

// where is pasted into the SQL, so it has to be text of the program; values go in through bound
// parameters. StandardFromRow reads the columns by number, so a column added here shifts the
// numbers there.
std::string StandardQuery(std::string_view where) {
  return std::string(
             "SELECT s.name, s.note, s.created_at, s.colour, t.conditions, t.formula, t.delta_e_limit, "
             "t.warn_fraction, t.dl_lower, t.dl_upper, t.dc_lower, t.dc_upper, t.dh_lower, t.dh_upper, "
             "t.da_lower, t.da_upper, t.db_lower, t.db_upper, t.mi_limit "
             "FROM standards s JOIN tolerance_sets t ON t.standard_id = s.id ") +
         std::string(where);
}

// Returns false when one of the stored texts cannot be parsed, with s partly filled. Columns 8 to
// 17 hold five pairs of range limits, which leaves column 18 for the metamerism limit.
bool StandardFromRow(const SqliteStatement& row, Standard& s) {
  s.name = row.Text(0);
  s.note = row.Text(1);
  s.createdAt = row.Text(2);
  std::optional<StandardColour> colour = ParseStandardColour(row.Text(3));
  std::optional<std::vector<ColourCondition>> conditions = ParseConditionList(row.Text(4));
  std::optional<DeltaEFormula> formula = ParseFormula(row.Text(5));
  if (!colour || !conditions || !formula) return false;
  s.colour = *colour;
  ToleranceSet& t = s.tolerance;
  t.conditions = *conditions;
  t.formula = *formula;
  t.limit = row.Real(6);
  t.warnFraction = row.Real(7);
  int column = 8;
  for (const RangeColumns& r : kRangeColumns) {
    // The lower limit alone decides whether the range exists; BindTolerance writes both as NULL or
    // neither.
    if (!row.IsNull(column)) t.*r.member = ComponentRange{row.Real(column), row.Real(column + 1)};
    column += 2;
  }
  t.metamerismLimit = row.OptionalReal(column);
  return true;
}

// Binds fifteen values from parameter first onwards. Callers pass 2, because ?1 is the standard's
// id: four plain values fill ?2 to ?5, the ranges ?6 to ?15 and the metamerism limit ?16.
void BindTolerance(SqliteStatement& s, int first, const ToleranceSet& t) {
  s.Bind(first, ConditionList(t.conditions)).Bind(first + 1, FormulaName(t.formula)).Bind(first + 2, t.limit)
      .Bind(first + 3, t.warnFraction);
  int index = first + 4;
  for (const RangeColumns& r : kRangeColumns) {
    const auto& range = t.*r.member;
    s.Bind(index, range ? std::optional<double>(range->lower) : std::nullopt)
        .Bind(index + 1, range ? std::optional<double>(range->upper) : std::nullopt);
    index += 2;
  }
  s.Bind(index, t.metamerismLimit);
}

constexpr const char* kInsertTolerance =
    "INSERT INTO tolerance_sets(standard_id, conditions, formula, delta_e_limit, warn_fraction, dl_lower, dl_upper, "
    "dc_lower, dc_upper, dh_lower, dh_upper, da_lower, da_upper, db_lower, db_upper, mi_limit) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";

// SQLite's own error for a file it could not open (CANTOPEN) comes with the errno of its last
// try, often of a side file; a folder the system will not let us write tells the real cause.
QcStatus OpenFailure(sqlite3* db, int code, const fs::path& file) {
  QcStatus status = StatusOf(db, code, "cannot open " + file.string());
  // access runs before errno is read, and && guarantees that order. The test applies just to
  // failures still without a clearer kind, so a full disk or a busy database keeps its own.
  if (status.kind == QcErrorKind::Failed && ::access(file.parent_path().c_str(), W_OK) != 0 &&
      KindOfSystemError(errno, QcErrorKind::Failed) == QcErrorKind::ReadOnly) {
    status.kind = QcErrorKind::ReadOnly;
    status.message += " (the folder cannot be written)";
  }
  return status;
}

}  // namespace

// The connection's prepared statements, each made once on first use.
class QcDatabase::Statements {
 public:
  explicit Statements(sqlite3* db) : db_(db) {}
  // Returns the cached statement for this exact text, reset and ready to bind, or null if it
  // cannot be prepared; the reason is then still on the connection. The same text gives the same
  // object, so a caller must finish with one use before asking for it again. Failed statements are
  // not cached, so a later call tries anew.
  SqliteStatement* Get(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
      auto statement = std::make_unique<SqliteStatement>(db_, sql);
      if (statement->prepareResult() != SQLITE_OK) return nullptr;
      // The map holds pointers, so a statement stays where it is when more are added.
      // ReplaceStandard holds two at once and depends on this.
      it = cache_.emplace(std::string(sql), std::move(statement)).first;
    }
    it->second->Reset();
    return it->second.get();
  }

 private:
  sqlite3* db_;
  std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> cache_;
};

fs::path QcDatabasePath(const fs::path& programFolder) { return programFolder / kQcFolder / kQcDatabaseFileName; }

// The text stored in the colour columns: "lab", a condition and three numbers, or "spectrum"
// followed by its values. InsertEvaluation compares this text to find a basis already stored, so a
// change of format would start new bases for unchanged standards, and ParseStandardColour would
// still have to read the old rows.
std::string FormatStandardColour(const StandardColour& colour) {
  if (!colour.spectrum) {
    return "lab " + ConditionName(colour.labCondition) + " " + ExactNumber(colour.lab.l) + " " + ExactNumber(colour.lab.a) +
           " " + ExactNumber(colour.lab.b);
  }
  std::string text = "spectrum";
  for (double v : *colour.spectrum) text += " " + ExactNumber(v);
  return text;
}

// Reverses FormatStandardColour and gives nothing for a wrong word, a wrong count of values or a
// number that does not parse.
std::optional<StandardColour> ParseStandardColour(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view w : SplitFields(text, ' ')) words.push_back(w);
  StandardColour colour;
  std::vector<double> numbers;
  // In the "lab" form the second word is the condition, so numbers start at index 2; in the
  // "spectrum" form they start at 1.
  const size_t firstNumber = !words.empty() && words[0] == "lab" ? 2 : 1;
  for (size_t i = firstNumber; i < words.size(); ++i) {
    const std::optional<double> v = ParseFiniteNumber(words[i]);
    if (!v) return std::nullopt;
    numbers.push_back(*v);
  }
  // Five words mean that the loop has read three numbers, so the indexes below exist. Any other
  // count after "lab" fails the "spectrum" test further down.
  if (words.size() == 5 && words[0] == "lab") {
    const std::optional<ColourCondition> condition = ParseCondition(words[1]);
    if (!condition) return std::nullopt;
    colour.labCondition = *condition;
    colour.lab = {numbers[0], numbers[1], numbers[2]};
    return colour;
  }
  if (words.empty() || words[0] != "spectrum" || numbers.size() != kEngineBands) return std::nullopt;
  colour.spectrum = EngineSpectrum{};
  std::copy(numbers.begin(), numbers.end(), colour.spectrum->begin());
  return colour;
}

QcDatabase::QcDatabase(sqlite3* db) : db_(db), statements_(std::make_unique<Statements>(db)) {}

// Also runs when Open fails, as the object already owns the connection by then. sqlite3_close
// refuses to close while a prepared statement remains, which is why the cache goes first.
QcDatabase::~QcDatabase() {
  statements_.reset();  // statements are finalised before the connection closes
  sqlite3_close(db_);
}

// The version is the number of steps, so adding a step raises it.
int QcDatabase::SchemaVersion() { return static_cast<int>(QcSchemaSteps().size()); }

// Gives the caller a database only when all has succeeded; until then the parameter is left alone.
// The folder is made if it does not exist.
QcStatus QcDatabase::Open(const fs::path& file, std::unique_ptr<QcDatabase>& database) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return Error(KindOfSystemError(ec.value(), QcErrorKind::Failed), "cannot make the folder " + file.parent_path().string() + ": " + ec.message());
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes over the handle before the result is looked at, because SQLite usually returns one even
  // when opening fails, and it must be closed. It also carries the error text that OpenFailure
  // reads.
  std::unique_ptr<QcDatabase> d(new QcDatabase(db));
  if (opened != SQLITE_OK) return OpenFailure(db, opened, file);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyWaitMs);
  // Settings of the connection: constants of the program, no outside value in them.
  for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
    if (int result = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr); result != SQLITE_OK)
      return OpenFailure(db, result, file);
  }
  if (QcStatus migrated = d->Migrate(); !migrated.ok()) return migrated;
  database = std::move(d);
  return QcStatus::Ok();
}

// Runs the missing schema steps in one transaction. The version is read after the write lock is
// taken, so of two programs starting together the second waits and then finds the work done. Since
// user_version is part of the transaction, a failed step leaves both the schema and the version as
// they were.
QcStatus QcDatabase::Migrate() {
  const auto steps = QcSchemaSteps();
  return InTransaction("cannot bring the database's schema up to date", [&]() -> QcStatus {
    SqliteStatement version(db_, "PRAGMA user_version");
    if (version.prepareResult() != SQLITE_OK || version.Step() != SQLITE_ROW)
      return StatusOf(db_, sqlite3_errcode(db_), "cannot read the schema version");
    const int64_t current = version.Int(0);
    // Ends the read, so that no open statement stands in the way of the schema changes below.
    version.Reset();
    // A newer database is refused unchanged, because this program cannot know what the later steps
    // mean.
    if (current > static_cast<int64_t>(steps.size()))
      return Error(QcErrorKind::NewerVersion,
                   FormatC("the database has schema version %lld, newer than this program's %zu", static_cast<long long>(current), steps.size()));
    // The version is the index of the next step: at version 2 with four steps, indexes 2 and 3 run
    // and record versions 3 and 4. Steps already released must therefore keep their place, and new
    // ones go at the end.
    for (size_t step = static_cast<size_t>(current); step < steps.size(); ++step) {
      if (int result = sqlite3_exec(db_, steps[step], nullptr, nullptr, nullptr); result != SQLITE_OK)
        return StatusOf(db_, result, FormatC("cannot bring the schema to version %zu", step + 1));
      // The version is the program's own count, not outside input.
      const std::string set = FormatC("PRAGMA user_version = %zu", step + 1);
      if (int result = sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr); result != SQLITE_OK)
        return StatusOf(db_, result, "cannot record the schema version");
    }
    return QcStatus::Ok();
  });
}

// Runs work between BEGIN and COMMIT and rolls back when it returns an error. IMMEDIATE takes the
// write lock at the start, so a busy database shows before any work is done. SQLite does not nest
// transactions, so work must not call a method that comes through here; StandardId and
// InsertEvaluation open none for that reason.
QcStatus QcDatabase::InTransaction(std::string_view what, const std::function<QcStatus()>& work) {
  if (int result = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); result != SQLITE_OK)
    return StatusOf(db_, result, what);
  QcStatus status = work();
  if (status.ok()) {
    if (int result = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); result != SQLITE_OK) status = StatusOf(db_, result, what);
  }
  // Some errors make SQLite roll back by itself, and a failed COMMIT can leave the transaction
  // open; the autocommit flag tells which. The status was made earlier, so its message describes
  // the first failure and not the rollback.
  if (!status.ok() && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return status;
}

// Finds a standard's row id, or returns NotFound and leaves id unchanged. The statement is reset
// on each path, so callers can go on to use other statements in the same transaction.
QcStatus QcDatabase::StandardId(const std::string& name, long long& id) {
  SqliteStatement* s = statements_->Get("SELECT id FROM standards WHERE name = ?1");
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot look up a standard");
  s->Bind(1, name);
  const int result = s->Step();
  if (result == SQLITE_ROW) {
    id = s->Int(0);
    s->Reset();
    return QcStatus::Ok();
  }
  s->Reset();
  if (result != SQLITE_DONE) return StatusOf(db_, result, "cannot look up the standard " + name);
  return Error(QcErrorKind::NotFound, "no standard named \"" + name + "\"");
}

// Checks all standards before the transaction begins and then stores all or none: if the third of
// three has a name already taken, the first two are rolled back as well.
QcStatus QcDatabase::AddStandards(const std::vector<Standard>& standards) {
  for (const Standard& s : standards)
    if (std::string problem = StandardProblem(s); !problem.empty()) return Error(QcErrorKind::Invalid, "standard \"" + s.name + "\": " + problem);
  return InTransaction("cannot store the standards", [&]() -> QcStatus {
    for (const Standard& s : standards) {
      SqliteStatement* insert = statements_->Get("INSERT INTO standards(name, note, created_at, colour) VALUES(?1, ?2, ?3, ?4)");
      if (!insert) return StatusOf(db_, sqlite3_errcode(db_), "cannot store the standards");
      insert->Bind(1, s.name).Bind(2, s.note).Bind(3, s.createdAt).Bind(4, FormatStandardColour(s.colour));
      if (int result = insert->Run(); result != SQLITE_DONE) {
        QcStatus status = StatusOf(db_, result, "cannot store the standard " + s.name);
        // SQLite's message would name the column, so it is replaced by one naming the standard.
        // Two equal names within the list end here too.
        if (status.kind == QcErrorKind::Exists) status.message = "a standard named \"" + s.name + "\" exists already";
        return status;
      }
      // Has to be read before the tolerance set is inserted, since that insert changes the
      // connection's last row id.
      const long long id = sqlite3_last_insert_rowid(db_);
      SqliteStatement* tolerance = statements_->Get(kInsertTolerance);
      if (!tolerance) return StatusOf(db_, sqlite3_errcode(db_), "cannot store the standards");
      tolerance->Bind(1, static_cast<int64_t>(id));
      BindTolerance(*tolerance, 2, s.tolerance);
      if (int result = tolerance->Run(); result != SQLITE_DONE) return StatusOf(db_, result, "cannot store the tolerance set of " + s.name);
    }
    return QcStatus::Ok();
  });
}

// Changes the standard in place and keeps its row id, so the recorded evaluations stay with it
// even under a new name. They also keep their old colour and tolerance set, which are stored in
// their basis.
QcStatus QcDatabase::ReplaceStandard(const std::string& name, const Standard& edited) {
  if (std::string problem = StandardProblem(edited); !problem.empty()) return Error(QcErrorKind::Invalid, problem);
  return InTransaction("cannot change the standard " + name, [&]() -> QcStatus {
    long long id = 0;
    if (QcStatus found = StandardId(name, id); !found.ok()) return found;
    SqliteStatement* update = statements_->Get("UPDATE standards SET name = ?2, note = ?3, created_at = ?4, colour = ?5 WHERE id = ?1");
    if (!update) return StatusOf(db_, sqlite3_errcode(db_), "cannot change the standard");
    update->Bind(1, static_cast<int64_t>(id)).Bind(2, edited.name).Bind(3, edited.note).Bind(4, edited.createdAt)
        .Bind(5, FormatStandardColour(edited.colour));
    if (int result = update->Run(); result != SQLITE_DONE) {
      QcStatus status = StatusOf(db_, result, "cannot change the standard " + name);
      if (status.kind == QcErrorKind::Exists) status.message = "a standard named \"" + edited.name + "\" exists already";
      return status;
    }
    // The tolerance set is removed and inserted again, so that kInsertTolerance and BindTolerance
    // serve both methods. If the insert fails, the transaction restores the old set.
    SqliteStatement* remove = statements_->Get("DELETE FROM tolerance_sets WHERE standard_id = ?1");
    SqliteStatement* insert = statements_->Get(kInsertTolerance);
    if (!remove || !insert) return StatusOf(db_, sqlite3_errcode(db_), "cannot change the tolerance set");
    remove->Bind(1, static_cast<int64_t>(id));
    if (int result = remove->Run(); result != SQLITE_DONE) return StatusOf(db_, result, "cannot change the tolerance set");
    insert->Bind(1, static_cast<int64_t>(id));
    BindTolerance(*insert, 2, edited.tolerance);
    if (int result = insert->Run(); result != SQLITE_DONE) return StatusOf(db_, result, "cannot change the tolerance set");
    return QcStatus::Ok();
  });
}

QcStatus QcDatabase::DeleteStandard(const std::string& name) {
  return InTransaction("cannot delete the standard " + name, [&]() -> QcStatus {
    long long id = 0;
    // A DELETE that matches no row succeeds in SQLite, so looking up the id first is what makes an
    // unknown name an error.
    if (QcStatus found = StandardId(name, id); !found.ok()) return found;
    SqliteStatement* remove = statements_->Get("DELETE FROM standards WHERE id = ?1");
    if (!remove) return StatusOf(db_, sqlite3_errcode(db_), "cannot delete the standard");
    remove->Bind(1, static_cast<int64_t>(id));
    return StatusOf(db_, remove->Run(), "cannot delete the standard " + name);
  });
}

// Replaces the contents of standards. After an error the list may hold those read before it, so it
// is complete only when the status is Ok.
QcStatus QcDatabase::ListStandards(std::vector<Standard>& standards) {
  standards.clear();
  SqliteStatement* s = statements_->Get(StandardQuery("ORDER BY s.name"));
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot list the standards");
  // Declared outside the loop because its last value matters afterwards: DONE means the list is
  // complete, anything else is the error to report.
  int result;
  while ((result = s->Step()) == SQLITE_ROW) {
    Standard standard;
    if (!StandardFromRow(*s, standard)) {
      s->Reset();
      return Error(QcErrorKind::Corrupt, "the standard " + s->Text(0) + " is not stored in a form this program reads");
    }
    standards.push_back(std::move(standard));
  }
  s->Reset();
  return StatusOf(db_, result, "cannot list the standards");
}

// Reports an unknown name and an unreadable row as different kinds of error. In the second case
// standard may already be partly filled.
QcStatus QcDatabase::FindStandard(const std::string& name, Standard& standard) {
  SqliteStatement* s = statements_->Get(StandardQuery("WHERE s.name = ?1"));
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot read the standard");
  s->Bind(1, name);
  const int result = s->Step();
  QcStatus status;
  if (result == SQLITE_ROW) {
    if (!StandardFromRow(*s, standard)) status = Error(QcErrorKind::Corrupt, "the standard " + name + " is not stored in a form this program reads");
  } else if (result == SQLITE_DONE) {
    status = Error(QcErrorKind::NotFound, "no standard named \"" + name + "\"");
  } else {
    status = StatusOf(db_, result, "cannot read the standard " + name);
  }
  s->Reset();
  return status;
}

// Stores one evaluation and sets record.id. The standard must exist under record.standardName.
QcStatus QcDatabase::RecordEvaluation(EvaluationRecord& record) {
  return InTransaction("cannot record the evaluation of " + record.sampleFile, [&] { return InsertEvaluation(record); });
}

// Stores the list in one transaction, so one bad record keeps out all of them. Ids are filled in
// as the loop goes and count only when the call returns Ok, since a later failure removes the
// rows.
QcStatus QcDatabase::RecordEvaluations(std::vector<EvaluationRecord>& records) {
  return InTransaction("cannot record the evaluations", [&]() -> QcStatus {
    for (EvaluationRecord& r : records)
      if (QcStatus status = InsertEvaluation(r); !status.ok()) return status;
    return QcStatus::Ok();
  });
}

// Has to run inside a transaction, because it writes to three tables. An evaluation without
// conditions is refused: ReadEvaluations joins each evaluation to its condition rows and would
// never return it, and the primary ΔE below would not exist.
QcStatus QcDatabase::InsertEvaluation(EvaluationRecord& record) {
  if (record.result.conditions.empty()) return Error(QcErrorKind::Invalid, "an evaluation without a condition");
  long long standardId = 0;
  if (QcStatus found = StandardId(record.standardName, standardId); !found.ok()) return found;
  const std::string colour = FormatStandardColour(record.standardColour);
  const std::string tolerance = FormatToleranceSet(record.tolerance);
  // Evaluations judged on the same colour and tolerance set share one basis row, so a long
  // spectrum text is not stored again for each sample. On a conflict the update writes the colour
  // the row already has; it is there because RETURNING gives no row for DO NOTHING, and the
  // existing id is needed.
  SqliteStatement* basis = statements_->Get(
      "INSERT INTO judgement_bases(standard_id, colour, tolerance) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(standard_id, colour, tolerance) DO UPDATE SET colour = excluded.colour RETURNING id");
  if (!basis) return StatusOf(db_, sqlite3_errcode(db_), "cannot record the evaluation");
  basis->Bind(1, static_cast<int64_t>(standardId)).Bind(2, colour).Bind(3, tolerance);
  int result = basis->Step();
  if (result != SQLITE_ROW) {
    basis->Reset();
    return StatusOf(db_, result, "cannot record the evaluation of " + record.sampleFile);
  }
  // Copied while the statement still stands on its row, since the next call moves it on.
  const int64_t basisId = basis->Int(0);
  basis->Run();
  SqliteStatement* insert = statements_->Get(
      "INSERT INTO evaluations(standard_id, basis_id, sample_file, sample_name, evaluated_at, verdict, delta_e, spread, "
      "sample_deleted) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!insert) return StatusOf(db_, sqlite3_errcode(db_), "cannot record the evaluation");
  // The verdict is stored as its number, and Statistics counts 0 as pass, 1 as warn and others as
  // fail, so the order of the enumeration is part of the file format. The ΔE kept here is that of
  // the primary condition; Trend and Statistics read it without touching the condition rows.
  insert->Bind(1, static_cast<int64_t>(standardId)).Bind(2, basisId).Bind(3, record.sampleFile).Bind(4, record.sampleName)
      .Bind(5, record.time).Bind(6, static_cast<int64_t>(record.result.verdict)).Bind(7, record.result.conditions.front().deltaE)
      .Bind(8, record.spread).Bind(9, static_cast<int64_t>(record.sampleDeleted));
  if ((result = insert->Run()) != SQLITE_DONE) return StatusOf(db_, result, "cannot record the evaluation of " + record.sampleFile);
  // Taken before the condition rows are inserted, because each of those changes the last row id.
  const long long id = sqlite3_last_insert_rowid(db_);
  SqliteStatement* values = statements_->Get(
      "INSERT INTO condition_values(evaluation_id, position, condition, standard_l, standard_a, standard_b, sample_l, "
      "sample_a, sample_b, dl, da, db, dc, dh, delta_e, verdict, metamerism_index, metamerism_verdict) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
  if (!values) return StatusOf(db_, sqlite3_errcode(db_), "cannot record the evaluation");
  for (size_t i = 0; i < record.result.conditions.size(); ++i) {
    const ConditionResult& c = record.result.conditions[i];
    const ColourDifference& d = c.components;
    values->Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(i)).Bind(3, ConditionName(c.condition))
        .Bind(4, c.standardLab.l).Bind(5, c.standardLab.a).Bind(6, c.standardLab.b).Bind(7, c.sampleLab.l)
        .Bind(8, c.sampleLab.a).Bind(9, c.sampleLab.b).Bind(10, d.dL).Bind(11, d.da).Bind(12, d.db).Bind(13, d.dC)
        .Bind(14, d.dH).Bind(15, c.deltaE).Bind(16, static_cast<int64_t>(c.verdict));
    // The primary has no metamerism index, so the index at i - 1 goes with condition i: with three
    // conditions, positions 1 and 2 take indexes 0 and 1. A standard without a spectrum has none.
    if (i >= 1 && i - 1 < record.result.metamerism.size()) {
      const MetamerismResult& m = record.result.metamerism[i - 1];
      values->Bind(17, m.index).Bind(18, static_cast<int64_t>(m.verdict));
    }
    if ((result = values->Run()) != SQLITE_DONE) return StatusOf(db_, result, "cannot record the evaluation of " + record.sampleFile);
  }
  // Set last, when the rows of all conditions are in.
  record.id = id;
  return QcStatus::Ok();
}

// Reads whole evaluations for the queries below. The join gives one row per condition, and the
// sorting keeps the rows of an evaluation together, so a change of id starts a new record. where
// is pasted into the SQL and must be text of the program, while bind supplies the values. After an
// error, records may hold the evaluations read so far.
QcStatus QcDatabase::ReadEvaluations(std::string_view where, const std::function<void(SqliteStatement&)>& bind,
                                     std::vector<EvaluationRecord>& records) {
  records.clear();
  const std::string sql =
      "SELECT e.id, e.sample_file, e.sample_name, s.name, e.evaluated_at, e.verdict, e.spread, e.sample_deleted, "
      "b.colour, b.tolerance, e.basis_id, v.condition, v.standard_l, v.standard_a, v.standard_b, v.sample_l, v.sample_a, "
      "v.sample_b, v.dl, v.da, v.db, v.dc, v.dh, v.delta_e, v.verdict, v.metamerism_index, v.metamerism_verdict "
      "FROM evaluations e JOIN standards s ON s.id = e.standard_id JOIN judgement_bases b ON b.id = e.basis_id "
      "JOIN condition_values v ON v.evaluation_id = e.id " +
      std::string(where) + " ORDER BY e.evaluated_at, e.id, v.position";
  SqliteStatement* s = statements_->Get(sql);
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot read the evaluations");
  bind(*s);
  std::map<int64_t, std::pair<StandardColour, ToleranceSet>> bases;  // read once per basis
  int result;
  while ((result = s->Step()) == SQLITE_ROW) {
    if (records.empty() || records.back().id != s->Int(0)) {
      EvaluationRecord r;
      r.id = s->Int(0);
      r.sampleFile = s->Text(1);
      r.sampleName = s->Text(2);
      r.standardName = s->Text(3);
      r.time = s->Text(4);
      // Keeps the number within the three verdicts before the cast: a stored 7 would be read as 2.
      r.result.verdict = static_cast<Verdict>(std::clamp<int64_t>(s->Int(5), 0, 2));
      r.spread = s->OptionalReal(6);
      r.sampleDeleted = s->Int(7) != 0;
      // Parsing a colour means reading a whole spectrum, so it is done once per basis: 500
      // evaluations on an unchanged standard parse it once.
      const int64_t key = s->Int(10);
      auto basis = bases.find(key);
      if (basis == bases.end()) {
        std::optional<StandardColour> colour = ParseStandardColour(s->Text(8));
        std::optional<ToleranceSet> tolerance = ParseToleranceSet(s->Text(9));
        if (!colour || !tolerance) {
          s->Reset();
          return Error(QcErrorKind::Corrupt, "an evaluation's standard or tolerance set is not in a form this program reads");
        }
        basis = bases.emplace(key, std::pair{*colour, *tolerance}).first;
      }
      r.standardColour = basis->second.first;
      r.tolerance = basis->second.second;
      records.push_back(std::move(r));
    }
    // Refers to the record just added or the one the previous row belonged to. It is taken anew
    // for each row, because adding a record can move the vector's contents.
    EvaluationRecord& r = records.back();
    ConditionResult c;
    c.condition = ParseCondition(s->Text(11)).value_or(ColourCondition{});
    c.standardLab = {s->Real(12), s->Real(13), s->Real(14)};
    c.sampleLab = {s->Real(15), s->Real(16), s->Real(17)};
    c.components.dL = s->Real(18);
    c.components.da = s->Real(19);
    c.components.db = s->Real(20);
    c.components.dC = s->Real(21);
    c.components.dH = s->Real(22);
    c.deltaE = s->Real(23);
    c.verdict = static_cast<Verdict>(std::clamp<int64_t>(s->Int(24), 0, 2));
    // NULL marks a condition without an index, as the primary is. Skipping it keeps metamerism[0]
    // the entry of the second condition, the order in which EvaluateSpectrum made it.
    if (!s->IsNull(25))
      r.result.metamerism.push_back({c.condition, s->Real(25), static_cast<Verdict>(std::clamp<int64_t>(s->Int(26), 0, 2))});
    r.result.conditions.push_back(c);
  }
  s->Reset();
  return StatusOf(db_, result, "cannot read the evaluations");
}

// An unknown standard gives an empty list and Ok here, while CountEvaluations, Trend and
// Statistics return NotFound.
QcStatus QcDatabase::ListEvaluations(const std::string& standardName, const DateRange& range,
                                     std::vector<EvaluationRecord>& records) {
  const std::string to = UpperBound(range);
  return ReadEvaluations("WHERE s.name = ?1 AND e.evaluated_at >= ?2 AND e.evaluated_at < ?3",
                         [&](SqliteStatement& s) { s.Bind(1, standardName).Bind(2, range.from).Bind(3, to); }, records);
}

// Counts rows of the evaluations table alone. Its range test is the same as in EvaluationsPage, so
// the count fits the pages.
QcStatus QcDatabase::CountEvaluations(const std::string& standardName, const DateRange& range, long long& count) {
  count = 0;
  long long id = 0;
  if (QcStatus found = StandardId(standardName, id); !found.ok()) return found;
  SqliteStatement* s = statements_->Get(
      "SELECT count(*) FROM evaluations WHERE standard_id = ?1 AND evaluated_at >= ?2 AND evaluated_at < ?3");
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot count the evaluations");
  s->Bind(1, static_cast<int64_t>(id)).Bind(2, range.from).Bind(3, UpperBound(range));
  const int result = s->Step();
  if (result == SQLITE_ROW) count = s->Int(0);
  s->Reset();
  return StatusOf(db_, result, "cannot count the evaluations");
}

// first is the number of evaluations to skip, so 0 gives the first page. The limit stands in the
// inner query because the join has a row per condition: with three conditions, a limit of 50 on
// joined rows would give 16 evaluations and two thirds of another. The inner and outer sorting
// agree, with the id deciding between equal times, so pages neither overlap nor leave gaps while
// the data stays unchanged.
QcStatus QcDatabase::EvaluationsPage(const std::string& standardName, const DateRange& range, long long first,
                                     long long count, std::vector<EvaluationRecord>& records) {
  const std::string to = UpperBound(range);
  return ReadEvaluations(
      "WHERE e.id IN (SELECT id FROM evaluations WHERE standard_id = (SELECT id FROM standards WHERE name = ?1) "
      "AND evaluated_at >= ?2 AND evaluated_at < ?3 ORDER BY evaluated_at, id LIMIT ?4 OFFSET ?5)",
      [&](SqliteStatement& s) {
        s.Bind(1, standardName).Bind(2, range.from).Bind(3, to).Bind(4, static_cast<int64_t>(count))
            .Bind(5, static_cast<int64_t>(first));
      },
      records);
}

// Gives the time, primary ΔE and overall verdict of each evaluation in the range, oldest first. No
// spectrum is parsed, which makes it much lighter than ListEvaluations.
QcStatus QcDatabase::Trend(const std::string& standardName, const DateRange& range, std::vector<TrendPoint>& points) {
  points.clear();
  long long id = 0;
  if (QcStatus found = StandardId(standardName, id); !found.ok()) return found;
  SqliteStatement* s = statements_->Get(
      "SELECT evaluated_at, delta_e, verdict FROM evaluations WHERE standard_id = ?1 AND evaluated_at >= ?2 "
      "AND evaluated_at < ?3 ORDER BY evaluated_at, id");
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot read the trend");
  s->Bind(1, static_cast<int64_t>(id)).Bind(2, range.from).Bind(3, UpperBound(range));
  int result;
  while ((result = s->Step()) == SQLITE_ROW)
    points.push_back({s->Text(0), s->Real(1), static_cast<Verdict>(std::clamp<int64_t>(s->Int(2), 0, 2))});
  s->Reset();
  return StatusOf(db_, result, "cannot read the trend");
}

// Finds evaluations under all standards and at all times. The text must equal the recorded
// sampleFile exactly; without a match the list is empty and the status Ok.
QcStatus QcDatabase::EvaluationsOfSample(const std::string& sampleFile, std::vector<EvaluationRecord>& records) {
  return ReadEvaluations("WHERE e.sample_file = ?1", [&](SqliteStatement& s) { s.Bind(1, sampleFile); }, records);
}

// Computes the figures in one pass over the primary ΔE values, without keeping them. With no
// evaluations the count, mean and deviation are 0, so the count must be looked at before the
// others are shown.
QcStatus QcDatabase::Statistics(const std::string& standardName, const DateRange& range, EvaluationStatistics& out) {
  out = {};
  long long id = 0;
  if (QcStatus found = StandardId(standardName, id); !found.ok()) return found;
  SqliteStatement* s = statements_->Get(
      "SELECT delta_e, verdict FROM evaluations WHERE standard_id = ?1 AND evaluated_at >= ?2 AND evaluated_at < ?3");
  if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot compute the statistics");
  s->Bind(1, static_cast<int64_t>(id)).Bind(2, range.from).Bind(3, UpperBound(range));
  // Welford's running mean and sum of squared deviations: no cancellation for large counts.
  double mean = 0, squares = 0;
  int result;
  while ((result = s->Step()) == SQLITE_ROW) {
    const double dE = s->Real(0);
    ++out.count;
    // The deviation from the old mean is multiplied by that from the new one. For 1, 2 and 3 the
    // mean goes 1, 1.5, 2 and the sum 0, 0.5, 2, so the standard deviation is the root of 2 / 2,
    // which is 1.
    const double delta = dE - mean;
    mean += delta / static_cast<double>(out.count);
    squares += delta * (dE - mean);
    // The first value sets both extremes, as a minimum starting at 0 would never rise to the
    // smallest ΔE.
    out.minimum = out.count == 1 ? dE : std::min(out.minimum, dE);
    out.maximum = out.count == 1 ? dE : std::max(out.maximum, dE);
    switch (s->Int(1)) {
      case 0: ++out.pass; break;
      case 1: ++out.warn; break;
      default: ++out.fail; break;
    }
  }
  s->Reset();
  out.mean = mean;
  // Divides by count - 1, the sample standard deviation, so a single value has to be left out; it
  // is given as 0.
  out.standardDeviation = out.count > 1 ? std::sqrt(squares / static_cast<double>(out.count - 1)) : 0;
  return StatusOf(db_, result, "cannot compute the statistics");
}

// Moves the evaluations of a renamed sample to its new file and name, under all standards. A
// sample that was never evaluated matches no row, and that is still a success.
QcStatus QcDatabase::RenameSampleFile(const std::string& from, const std::string& to, const std::string& newName) {
  return InTransaction("cannot carry the evaluations of " + from + " to " + to, [&]() -> QcStatus {
    SqliteStatement* s = statements_->Get("UPDATE evaluations SET sample_file = ?2, sample_name = ?3 WHERE sample_file = ?1");
    if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot rename");
    s->Bind(1, from).Bind(2, to).Bind(3, newName);
    return StatusOf(db_, s->Run(), "cannot carry the evaluations of " + from + " to " + to);
  });
}

// Sets a flag and keeps the rows, so evaluations outlive their sample files and still count in
// lists and statistics. All files are marked or, after an error, none; a file without evaluations
// is no error.
QcStatus QcDatabase::MarkSamplesDeleted(const std::vector<std::string>& sampleFiles) {
  return InTransaction("cannot mark the evaluations of deleted samples", [&]() -> QcStatus {
    for (const std::string& file : sampleFiles) {
      SqliteStatement* s = statements_->Get("UPDATE evaluations SET sample_deleted = 1 WHERE sample_file = ?1");
      if (!s) return StatusOf(db_, sqlite3_errcode(db_), "cannot mark");
      s->Bind(1, file);
      if (QcStatus status = StatusOf(db_, s->Run(), "cannot mark the evaluations of " + file + " as of a deleted sample"); !status.ok())
        return status;
    }
    return QcStatus::Ok();
  });
}

}  // namespace orvane
