// The quality-control database on a real SQLite file: standards kept and changed, evaluations
// recorded with the tolerance set as it was and recomputed alike, a sample's rename and delete
// followed, statistics, and the schema's versions.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "quality/qc_database.h"
#include "quality/qc_schema.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;
using testing::SpectrumStandard;

// Drives QcDatabase through its public calls and, where the file itself matters, through a second
// raw SQLite handle. Each fixture test starts with a new database in its own temporary folder.
// Record evaluates a spectrum and stores the outcome, and Reopen closes and opens the file so that
// later reads come from what was written. The expected values are computed again from the same
// spectra, then compared with the lists, pages, trend and statistics that the database returns.
// The schema tests leave the fixture's database aside and prepare files of their own.
ToleranceSet TwoConditions() {
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10}};
  t.dL = ComponentRange{-1, 1};
  t.metamerismLimit = 0.7;
  return t;
}

// The member order matters: file is initialised from temp, and db, declared last, is destroyed
// first, so the connection is closed before the folder object goes.
struct QcDatabaseTest : ::testing::Test {
  TempFolder temp;
  std::filesystem::path file = QcDatabasePath(temp.path());
  std::unique_ptr<QcDatabase> db;

  void SetUp() override { Reopen(); }
  void Reopen() {
    // The old connection is closed before the new one opens, so nothing can be answered from the
    // state of the earlier object.
    db.reset();
    ASSERT_TRUE(QcDatabase::Open(file, db).ok());
  }
  // Evaluates the sample against the standard as passed in, not as stored, so a caller that
  // changed the tolerance set must pass the changed standard. The record is returned as it stands
  // after the write. A failed write is reported with EXPECT, because ASSERT cannot be used in a
  // function that returns a value.
  EvaluationRecord Record(const Standard& standard, const std::string& sampleFile, const EngineSpectrum& sample,
                          const std::string& time) {
    EvaluationRecord r;
    r.sampleFile = sampleFile;
    r.sampleName = "name of " + sampleFile;
    r.standardName = standard.name;
    r.time = time;
    r.standardColour = standard.colour;
    r.tolerance = standard.tolerance;
    r.result = EvaluateSpectrum(standard.colour, standard.tolerance, sample);
    EXPECT_TRUE(db->RecordEvaluation(r).ok());
    return r;
  }
};

TEST_F(QcDatabaseTest, LivesInQcOfTheProgramFolderWithWalAndForeignKeys) {
  EXPECT_EQ(file, temp.path() / "QC" / "quality.db");
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
  // WAL mode is stored in the database file, so this separate connection sees it as well.
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // The text belongs to the statement and is valid only until the statement is stepped again or
  // finalized, so it is compared first.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), QcDatabase::SchemaVersion());
  sqlite3_finalize(s);
  sqlite3_close(raw);
}

TEST_F(QcDatabaseTest, StandardsAreKeptEditedRenamedAndDeleted) {
  // The quote and semicolon would end the statement early if the name were pasted into SQL text.
  // It has to come back below as the plain name it is.
  Standard red = SpectrumStandard("Red'); DROP TABLE standards; --", BumpSpectrum(0.05, 0.7, 650), TwoConditions());
  Standard lab;
  lab.name = "Typed";
  lab.createdAt = "2024/06/01 12:00:00";
  // One third has no exact binary or short decimal form, so it reads back equal only if the double
  // is stored without rounding.
  lab.colour.lab = {61.25, -3.5, 1.0 / 3.0};
  lab.colour.labCondition = {Illuminant::D50, Observer::Deg2};
  lab.tolerance.conditions = {lab.colour.labCondition};
  ASSERT_TRUE(db->AddStandards({red, lab}).ok());
  EXPECT_EQ(db->AddStandard(lab).kind, QcErrorKind::Exists);
  Standard invalid = lab;
  // A comma is enough to make a name invalid, and that is reported apart from a name that is
  // already taken.
  invalid.name = "a,b";
  EXPECT_EQ(db->AddStandard(invalid).kind, QcErrorKind::Invalid);
  // All or none: the second of two new standards clashes, so the first is not kept either.
  Standard fresh = lab;
  fresh.name = "Fresh";
  EXPECT_EQ(db->AddStandards({fresh, lab}).kind, QcErrorKind::Exists);

  Reopen();
  std::vector<Standard> all;
  ASSERT_TRUE(db->ListStandards(all).ok());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, red.name);
  EXPECT_EQ(all[0].note, red.note);
  EXPECT_EQ(*all[0].colour.spectrum, *red.colour.spectrum);
  // The sets are compared through their formatted text, which covers what FormatToleranceSet
  // writes out.
  EXPECT_EQ(FormatToleranceSet(all[0].tolerance), FormatToleranceSet(red.tolerance));
  EXPECT_EQ(all[1].colour.lab.b, 1.0 / 3.0);
  EXPECT_EQ(all[1].colour.labCondition, lab.colour.labCondition);

  Standard edited = red;
  edited.name = "Red";
  edited.tolerance.limit = 2.5;
  // The first argument is the name the standard has now and the second carries the new one, so a
  // single call both renames and edits.
  ASSERT_TRUE(db->ReplaceStandard(red.name, edited).ok());
  Standard found;
  EXPECT_EQ(db->FindStandard(red.name, found).kind, QcErrorKind::NotFound);
  ASSERT_TRUE(db->FindStandard("Red", found).ok());
  EXPECT_EQ(found.tolerance.limit, 2.5);
  EXPECT_EQ(db->ReplaceStandard("Red", lab).kind, QcErrorKind::Exists) << "renamed onto another standard";
  ASSERT_TRUE(db->DeleteStandard("Typed").ok());
  EXPECT_EQ(db->DeleteStandard("Typed").kind, QcErrorKind::NotFound);
  ASSERT_TRUE(db->ListStandards(all).ok());
  // The vector still held two standards when it was passed in, so a size of 1 also shows that
  // ListStandards replaces the contents and does not append.
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(QcDatabaseTest, AnEvaluationReadsBackWithTheToleranceSetAsItWasAndRecomputesAlike) {
  Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), TwoConditions());
  ASSERT_TRUE(db->AddStandard(standard).ok());
  const EngineSpectrum sample = BumpSpectrum(0.22, 0.41, 566);
  EvaluationRecord first = Record(standard, "20240501090807_A.csv", sample, "2024/05/01 10:00:00");
  // This changes only the returned copy, after the write, so the row must still read back without
  // a spread.
  first.spread = 0.125;
  // The tolerance set changes afterwards; the recorded evaluation keeps the old one.
  Standard changed = standard;
  changed.tolerance.limit = 0.01;
  ASSERT_TRUE(db->ReplaceStandard("S", changed).ok());
  // Recorded an hour later than the first, so it comes second in the list.
  Record(changed, "20240501090808_B.csv", sample, "2024/05/01 11:00:00");

  Reopen();
  std::vector<EvaluationRecord> records;
  ASSERT_TRUE(db->ListEvaluations("S", {}, records).ok());
  ASSERT_EQ(records.size(), 2u);
  const EvaluationRecord& r = records[0];
  EXPECT_EQ(r.sampleFile, "20240501090807_A.csv");
  EXPECT_EQ(r.sampleName, "name of 20240501090807_A.csv");
  EXPECT_EQ(r.time, "2024/05/01 10:00:00");
  EXPECT_EQ(r.tolerance.limit, 1.0);
  EXPECT_EQ(records[1].tolerance.limit, 0.01);
  EXPECT_FALSE(r.spread);
  ASSERT_EQ(r.result.conditions.size(), 2u);
  ASSERT_EQ(r.result.metamerism.size(), 1u);
  // Judged again from the standard colour and tolerance set that were read back. The exact
  // comparisons below hold only if those inputs and the stored results have kept their full
  // precision.
  const Evaluation again = EvaluateSpectrum(r.standardColour, r.tolerance, sample);
  for (size_t i = 0; i < 2; ++i) {
    const ConditionResult& a = r.result.conditions[i];
    const ConditionResult& b = again.conditions[i];
    EXPECT_EQ(a.condition, b.condition);
    EXPECT_EQ(a.components.dL, b.components.dL);
    EXPECT_EQ(a.components.da, b.components.da);
    EXPECT_EQ(a.components.db, b.components.db);
    EXPECT_EQ(a.components.dC, b.components.dC);
    EXPECT_EQ(a.components.dH, b.components.dH);
    EXPECT_EQ(a.deltaE, b.deltaE);
    EXPECT_EQ(a.verdict, b.verdict);
    EXPECT_EQ(a.sampleLab.l, b.sampleLab.l);
  }
  EXPECT_EQ(r.result.metamerism[0].index, again.metamerism[0].index);
  EXPECT_EQ(r.result.verdict, again.verdict);
  EXPECT_EQ(records[1].result.verdict, Verdict::Fail);
}

TEST_F(QcDatabaseTest, ASamplesRenameCarriesItsEvaluationsAndADeleteMarksThem) {
  Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560));
  ASSERT_TRUE(db->AddStandard(standard).ok());
  Record(standard, "a.csv", BumpSpectrum(0.2, 0.4, 561), "2024/05/01 10:00:00");
  Record(standard, "a.csv", BumpSpectrum(0.2, 0.4, 562), "2024/05/01 10:01:00");
  Record(standard, "b.csv", BumpSpectrum(0.2, 0.4, 563), "2024/05/01 10:02:00");
  // Both evaluations of a.csv have to move in this one call, while b.csv stays as it is.
  ASSERT_TRUE(db->RenameSampleFile("a.csv", "c.csv", "C").ok());
  ASSERT_TRUE(db->MarkSamplesDeleted({"b.csv"}).ok());
  Reopen();
  std::vector<EvaluationRecord> records;
  ASSERT_TRUE(db->EvaluationsOfSample("a.csv", records).ok());
  EXPECT_TRUE(records.empty());
  ASSERT_TRUE(db->EvaluationsOfSample("c.csv", records).ok());
  ASSERT_EQ(records.size(), 2u);
  // The third argument of the rename replaces the sample name in the evaluations as well as the
  // file name.
  EXPECT_EQ(records[0].sampleName, "C");
  EXPECT_FALSE(records[0].sampleDeleted);
  ASSERT_TRUE(db->EvaluationsOfSample("b.csv", records).ok());
  ASSERT_EQ(records.size(), 1u);
  // A deleted sample keeps its evaluations, and they are only flagged.
  EXPECT_TRUE(records[0].sampleDeleted);
  // Deleting the standard takes its evaluations with it.
  ASSERT_TRUE(db->DeleteStandard("S").ok());
  ASSERT_TRUE(db->EvaluationsOfSample("c.csv", records).ok());
  EXPECT_TRUE(records.empty());
}

TEST_F(QcDatabaseTest, StatisticsOverAllOrADateRange) {
  ToleranceSet t;
  t.formula = *ParseFormula("76");
  Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), t);
  // The first bump equals the standard's, so its ΔE is the smallest, and the others move further
  // and further away from it.
  const double bumps[] = {560, 560.5, 561, 563, 566, 570};
  std::vector<double> dE;
  for (double bump : bumps)
    dE.push_back(EvaluateSpectrum(standard.colour, t, BumpSpectrum(0.2, 0.4, bump)).conditions[0].deltaE);
  // The verdicts are predicted below from a sample's position alone, which works only if ΔE rises
  // with the index.
  ASSERT_TRUE(std::is_sorted(dE.begin(), dE.end()));
  // Two samples pass, two warn, two fail.
  standard.tolerance.limit = (dE[3] + dE[4]) / 2;
  // The limit lies midway between the fourth and fifth ΔE, and the warning threshold midway
  // between the second and third. For ΔE of 0, 0.1, 0.2, 0.6, 1.2 and 2, the limit is 0.9 and the
  // threshold 0.15, which gives a fraction of about 0.167. Then 0.2 and 0.6 warn, and 1.2 and 2
  // fail.
  standard.tolerance.warnFraction = (dE[1] + dE[2]) / 2 / standard.tolerance.limit;
  ASSERT_TRUE(db->AddStandard(standard).ok());
  // Sample i is dated day i + 1, so the date ranges below translate directly into index ranges.
  for (size_t i = 0; i < std::size(bumps); ++i)
    Record(standard, "s" + std::to_string(i) + ".csv", BumpSpectrum(0.2, 0.4, bumps[i]), FormatC("2024/05/%02zu 10:00:00", i + 1));
  // Works out the statistics for the samples from up to but not including to. The divisor is count
  // - 1, so a range needs at least two samples; the smallest one used here has exactly two.
  auto expected = [&](size_t from, size_t to) {
    EvaluationStatistics e;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += dE[i];
    e.count = static_cast<long long>(to - from);
    e.mean = sum / e.count;
    double squares = 0;
    for (size_t i = from; i < to; ++i) squares += (dE[i] - e.mean) * (dE[i] - e.mean);
    e.standardDeviation = std::sqrt(squares / (e.count - 1));
    e.minimum = *std::min_element(dE.begin() + from, dE.begin() + to);
    e.maximum = *std::max_element(dE.begin() + from, dE.begin() + to);
    // Indices 0 and 1 pass, 2 and 3 warn, 4 and 5 fail. For the range 1 to 5 that makes one pass,
    // two warnings and one failure.
    for (size_t i = from; i < to; ++i) (i >= 4 ? e.fail : i >= 2 ? e.warn : e.pass)++;
    return e;
  };
  // An end date without a time includes that whole day: 2024/05/05 still takes in the sample of
  // 10:00 that day, index 4. A start with a time includes a record of exactly that moment, and an
  // empty bound leaves its side open.
  const struct {
    DateRange range;
    size_t from, to;
  } cases[] = {{{}, 0, 6}, {{"2024/05/02", "2024/05/05"}, 1, 5}, {{"2024/05/03 10:00:00", ""}, 2, 6}, {{"", "2024/05/02"}, 0, 2}};
  for (const auto& c : cases) {
    EvaluationStatistics s;
    ASSERT_TRUE(db->Statistics("S", c.range, s).ok());
    const EvaluationStatistics e = expected(c.from, c.to);
    EXPECT_EQ(s.count, e.count) << c.range.from << ".." << c.range.to;
    // Mean and deviation may differ in the last bits with the way they are summed. Minimum and
    // maximum are picked from the stored values and must match exactly.
    EXPECT_NEAR(s.mean, e.mean, 1e-12);
    EXPECT_NEAR(s.standardDeviation, e.standardDeviation, 1e-12);
    EXPECT_EQ(s.minimum, e.minimum);
    EXPECT_EQ(s.maximum, e.maximum);
    EXPECT_EQ(s.pass, e.pass);
    EXPECT_EQ(s.warn, e.warn);
    EXPECT_EQ(s.fail, e.fail);
    std::vector<EvaluationRecord> records;
    // The list has to apply the same range rules as the statistics.
    ASSERT_TRUE(db->ListEvaluations("S", c.range, records).ok());
    EXPECT_EQ(static_cast<long long>(records.size()), e.count);
  }
  EvaluationStatistics none;
  // An unknown standard is an error, not a result with a count of zero.
  EXPECT_EQ(db->Statistics("nobody", {}, none).kind, QcErrorKind::NotFound);
}

TEST_F(QcDatabaseTest, AnOlderSchemaIsBroughtUpStepByStepAndANewerOneIsRefused) {
  db.reset();
  TempFolder other;
  const std::filesystem::path empty = other.path() / "old.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(empty.c_str(), &raw), SQLITE_OK);
  // Creating a table makes this a real SQLite file with content of its own, while its user_version
  // stays at the default of 0.
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE unrelated(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  std::unique_ptr<QcDatabase> opened;
  ASSERT_TRUE(QcDatabase::Open(empty, opened).ok()) << "version 0 is brought to the current version";
  ASSERT_TRUE(opened->AddStandard(SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560))).ok());
  // The connection is closed before the raw handle raises the version, so the next Open has to
  // read the new number from the file.
  opened.reset();

  ASSERT_EQ(sqlite3_open(empty.c_str(), &raw), SQLITE_OK);
  const std::string newer = "PRAGMA user_version = " + std::to_string(QcDatabase::SchemaVersion() + 1);
  ASSERT_EQ(sqlite3_exec(raw, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  const QcStatus status = QcDatabase::Open(empty, opened);
  // The version is now one above what the program knows, and no step leads back down, so the file
  // is refused.
  EXPECT_EQ(status.kind, QcErrorKind::NewerVersion) << status.message;
  // A refused open leaves the pointer empty, so no caller can go on with a half-opened database.
  EXPECT_FALSE(opened);
}

TEST_F(QcDatabaseTest, AFileThatIsNoDatabaseIsReportedAsSuch) {
  db.reset();
  TempFolder other;
  const std::filesystem::path bad = other.path() / "QC" / "quality.db";
  std::filesystem::create_directories(bad.parent_path());
  // The content lacks the SQLite file header. SQLite itself notices this only at the first real
  // access, not when the handle is opened, and Open still has to report it.
  ASSERT_EQ(WriteFileAtomic(bad, std::string(8192, 'x')), 0);
  std::unique_ptr<QcDatabase> opened;
  EXPECT_EQ(QcDatabase::Open(bad, opened).kind, QcErrorKind::Corrupt);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Records 25 evaluations whose dates run against the order of recording: (i * 7) % 5 gives the
// days 10, 12, 14, 11, 13 and then repeats, so each day holds five evaluations with equal times.
// The full list then serves as the reference for the pages, the count and the trend.
TEST_F(QcDatabaseTest, PagesCountAndTrendFollowTheListsOrder) {
  Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560));
  ASSERT_TRUE(db->AddStandard(standard).ok());
  // Equal times on purpose: the order is time, then the order of recording.
  for (int i = 0; i < 25; ++i)
    Record(standard, "s" + std::to_string(i) + ".csv", BumpSpectrum(0.2, 0.4, 560 + i * 0.3),
           FormatC("2024/05/%02d 10:00:00", 10 + (i * 7) % 5));
  std::vector<EvaluationRecord> all, page;
  ASSERT_TRUE(db->ListEvaluations("S", {}, all).ok());
  ASSERT_EQ(all.size(), 25u);
  // Among equal times the smaller id comes first. Without this second key, rows of the same time
  // could move between pages from one query to the next.
  for (size_t i = 1; i < all.size(); ++i)
    ASSERT_TRUE(all[i - 1].time < all[i].time || (all[i - 1].time == all[i].time && all[i - 1].id < all[i].id));
  // The first number is an offset into the list, not a page number. From 20 only 5 of the 25
  // remain, and from 30 the page is empty but the call still succeeds.
  const struct {
    long long first, count;
    size_t expected;
  } pages[] = {{0, 10, 10}, {10, 10, 10}, {20, 10, 5}, {30, 10, 0}};
  for (const auto& p : pages) {
    ASSERT_TRUE(db->EvaluationsPage("S", {}, p.first, p.count, page).ok());
    ASSERT_EQ(page.size(), p.expected) << p.first;
    for (size_t i = 0; i < page.size(); ++i) {
      EXPECT_EQ(page[i].id, all[p.first + i].id) << p.first + i;
      EXPECT_EQ(page[i].result.conditions[0].deltaE, all[p.first + i].result.conditions[0].deltaE);
    }
  }
  long long count = 0;
  ASSERT_TRUE(db->CountEvaluations("S", {"2024/05/11", "2024/05/12"}, count).ok());
  ASSERT_TRUE(db->ListEvaluations("S", {"2024/05/11", "2024/05/12"}, page).ok());
  EXPECT_EQ(count, static_cast<long long>(page.size()));
  // Two days with five evaluations each, the end date included.
  EXPECT_EQ(count, 10);
  std::vector<TrendPoint> trend;
  ASSERT_TRUE(db->Trend("S", {}, trend).ok());
  ASSERT_EQ(trend.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(trend[i].time, all[i].time);
    // A trend point carries the ΔE of the first condition, but the overall verdict.
    EXPECT_EQ(trend[i].deltaE, all[i].result.conditions[0].deltaE);
    EXPECT_EQ(trend[i].verdict, all[i].result.verdict);
  }
}

TEST_F(QcDatabaseTest, EachSchemaVersionIsBroughtToTheNextWithItsData) {
  db.reset();
  TempFolder other;
  const std::filesystem::path old = other.path() / "v1.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(old.c_str(), &raw), SQLITE_OK);
  // Only the first schema step is run and the version is set to 1 by hand, which gives a file just
  // as that version left it.
  ASSERT_EQ(sqlite3_exec(raw, QcSchemaSteps()[0], nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  {
    // The inner block closes this connection before the raw handle looks at the file.
    std::unique_ptr<QcDatabase> v1;
    ASSERT_TRUE(QcDatabase::Open(old, v1).ok());
    ASSERT_TRUE(v1->AddStandard(SpectrumStandard("Kept", BumpSpectrum(0.2, 0.4, 560))).ok());
  }
  ASSERT_EQ(sqlite3_open(old.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // Lists the index columns in their order. The standard and then the time with the id match the
  // filter and the sorting of the lists. With ΔE and verdict in the index too, a query for just
  // these columns need not read the table.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT group_concat(name, ',') FROM pragma_index_info('evaluations_by_time')", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "standard_id,evaluated_at,id,delta_e,verdict");
  sqlite3_finalize(s);
  sqlite3_close(raw);
  std::unique_ptr<QcDatabase> now;
  // Opening a file that is already at the current version must leave the stored standard in place.
  ASSERT_TRUE(QcDatabase::Open(old, now).ok());
  Standard kept;
  EXPECT_TRUE(now->FindStandard("Kept", kept).ok());
}

}  // namespace
}  // namespace orvane
