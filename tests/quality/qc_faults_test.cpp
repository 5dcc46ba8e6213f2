// The quality-control database on a real SQLite file under faults: a full disk and a read-only
// file system refuse the write with a typed error and lose nothing committed before; a process
// killed at random moments while it records leaves a database that opens with every
// evaluation whose commit it saw. ORVANE_KILL_ITERATIONS (default 30) and ORVANE_KILL_SEED
// choose the kill run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "quality/qc_database.h"
#include "tests/common/small_disk.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;
using testing::SpectrumStandard;

// Puts the database through failures that come from outside the program and checks after each that
// the file opens again with the expected evaluations. The disk and read-only tests run on a small
// mounted file system and are skipped where it cannot be mounted. The kill test forks a child that
// records evaluations and reports each id through a pipe, kills it after a random delay, and then
// compares the reported ids with what the database holds. Evaluated supplies numbered records, all
// judged against the one standard that each test stores first.
ToleranceSet ThreeConditions() {
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg2}};
  t.metamerismLimit = 1;
  return t;
}

// Built once, on first use. In the kill test that happens in the parent before the fork, so each
// child inherits the finished standard.
const Standard& TheStandard() {
  static const Standard s = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  return s;
}

EvaluationRecord Evaluated(int n) {
  EvaluationRecord r;
  r.sampleFile = "sample" + std::to_string(n) + ".csv";
  r.sampleName = "Sample" + std::to_string(n);
  r.standardName = TheStandard().name;
  // Turns the number into a time of day, one second per evaluation: 3661 becomes 01:01:01. After
  // 86400 the times start again from midnight.
  r.time = FormatC("2024/05/01 %02d:%02d:%02d", n / 3600 % 24, n / 60 % 60, n % 60);
  r.standardColour = TheStandard().colour;
  r.tolerance = TheStandard().tolerance;
  // The bump moves between 560 and 564.9 in steps of 0.1 and repeats after 50 evaluations, so
  // neighbouring records differ.
  r.result = EvaluateSpectrum(r.standardColour, r.tolerance, BumpSpectrum(0.2, 0.4, 560 + (n % 50) * 0.1));
  return r;
}

size_t EvaluationCount(QcDatabase& db) {
  std::vector<EvaluationRecord> records;
  EXPECT_TRUE(db.ListEvaluations("S", {}, records).ok());
  return records.size();
}

TEST(QcDatabaseFaults, AFullDiskRefusesTheWriteAsDiskFullAndKeepsEveryCommittedEvaluation) {
  TempFolder temp;
  testing::SmallDisk disk(temp.path() / "program", "size=1m");
  // Where mounting is not possible the test is skipped with the reason, since that says nothing
  // about the database.
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::filesystem::path file = QcDatabasePath(disk.at());
  std::unique_ptr<QcDatabase> db;
  ASSERT_TRUE(QcDatabase::Open(file, db).ok());
  ASSERT_TRUE(db->AddStandard(TheStandard()).ok());
  int recorded = 0;
  QcStatus status;
  // The upper bound ends the loop if no write ever fails. The counter rises only after a
  // successful write, so it equals the number of committed evaluations.
  while (recorded < 100000) {
    EvaluationRecord r = Evaluated(recorded);
    status = db->RecordEvaluation(r);
    if (!status.ok()) break;
    ++recorded;
  }
  ASSERT_FALSE(status.ok()) << "the disk never filled";
  EXPECT_EQ(status.kind, QcErrorKind::DiskFull) << status.message;
  EXPECT_NE(status.message.find("full"), std::string::npos) << status.message;
  EXPECT_GT(recorded, 10);
  db.reset();
  ASSERT_TRUE(QcDatabase::Open(file, db).ok());
  // More rows would mean that part of the failed write had stayed, and fewer that a committed one
  // was lost.
  EXPECT_EQ(EvaluationCount(*db), static_cast<size_t>(recorded)) << "the failed evaluation left nothing behind";
}

TEST(QcDatabaseFaults, AReadOnlyFileSystemIsReportedAsReadOnlyAndChangesNothing) {
  TempFolder temp;
  testing::SmallDisk disk(temp.path() / "program", "size=4m");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::filesystem::path file = QcDatabasePath(disk.at());
  {
    // The inner block closes the database before the remount, because Linux refuses to make a file
    // system read-only while a file on it is open for writing.
    std::unique_ptr<QcDatabase> db;
    ASSERT_TRUE(QcDatabase::Open(file, db).ok());
    ASSERT_TRUE(db->AddStandard(TheStandard()).ok());
    for (int n = 0; n < 5; ++n) {
      EvaluationRecord r = Evaluated(n);
      ASSERT_TRUE(db->RecordEvaluation(r).ok());
    }
  }
  ASSERT_TRUE(disk.Remount(true)) << std::strerror(errno);
  {
    std::unique_ptr<QcDatabase> db;
    QcStatus status = QcDatabase::Open(file, db);
    // The refusal may come on opening or only with the first write. Either is accepted as long as
    // it is reported as read-only.
    if (status.ok()) {
      EvaluationRecord r = Evaluated(99);
      status = db->RecordEvaluation(r);
    }
    EXPECT_EQ(status.kind, QcErrorKind::ReadOnly) << status.message;
    // A database never made there (the program run from a read-only folder) is the same.
    std::unique_ptr<QcDatabase> other;
    EXPECT_EQ(QcDatabase::Open(disk.at() / "elsewhere" / "QC" / "quality.db", other).kind, QcErrorKind::ReadOnly);
  }
  ASSERT_TRUE(disk.Remount(false)) << std::strerror(errno);
  std::unique_ptr<QcDatabase> db;
  ASSERT_TRUE(QcDatabase::Open(file, db).ok());
  // Five as before, so the attempt with number 99 has left no row.
  EXPECT_EQ(EvaluationCount(*db), 5u);
}

int EnvironmentNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  // An unset or empty variable gives the fallback, but text that is not a number gives 0, as atoi
  // does.
  return value && *value ? std::atoi(value) : otherwise;
}

// The child: records evaluations until it is killed, writing each committed id to the pipe.
[[noreturn]] void RecordForever(const std::filesystem::path& file, int out, int first) {
  std::unique_ptr<QcDatabase> db;
  // The exit codes 3, 4 and 5 tell the parent which step failed. _exit skips the exit handlers and
  // stream buffers that the child has inherited from the test process.
  if (!QcDatabase::Open(file, db).ok()) _exit(3);
  for (int n = first;; ++n) {
    EvaluationRecord r = Evaluated(n);
    if (!db->RecordEvaluation(r).ok()) _exit(4);
    const long long id = r.id;
    // The id is sent only after the commit. A kill between the two leaves an evaluation in the
    // database that the parent never hears of, so the parent may only demand that reported ids are
    // present, not that the sets are equal. So few bytes go into a pipe whole or not at all.
    if (::write(out, &id, sizeof id) != sizeof id) _exit(5);
  }
}

TEST(QcDatabaseFaults, AKillAtAnyMomentLeavesEveryCommittedEvaluation) {
  TempFolder temp;
  const std::filesystem::path file = QcDatabasePath(temp.path());
  {
    // Closed again before the first fork, since a SQLite connection must not be carried into a
    // child process.
    std::unique_ptr<QcDatabase> db;
    ASSERT_TRUE(QcDatabase::Open(file, db).ok());
    ASSERT_TRUE(db->AddStandard(TheStandard()).ok());
  }
  const int iterations = EnvironmentNumber("ORVANE_KILL_ITERATIONS", 30);
  // Without a given seed a random one is drawn. It is printed so that the same delays can be asked
  // for again.
  const unsigned seed = static_cast<unsigned>(EnvironmentNumber("ORVANE_KILL_SEED", static_cast<int>(std::random_device{}())));
  std::cout << "kill seed " << seed << "\n";
  std::mt19937 random(seed);
  std::set<long long> committed;
  for (int i = 0; i < iterations; ++i) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // Each round numbers its samples from its own start, the fourth from 300000, so rounds do
      // not share names. The call never returns, which keeps the child out of the parent's code
      // below.
      RecordForever(file, pipeFds[1], i * 100000);
    }
    ::close(pipeFds[1]);
    // Waits between 2 and about 42 milliseconds, so the kill can land at different points of the
    // child's work.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended by itself met an error before the kill, and its exit code says which.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    // The child is dead and the parent has closed its own writing end, so the read returns 0 once
    // the pipe is empty. With a writing end still open it would wait forever.
    long long id;
    while (::read(pipeFds[0], &id, sizeof id) == sizeof id) committed.insert(id);
    ::close(pipeFds[0]);

    std::unique_ptr<QcDatabase> db;
    const QcStatus opened = QcDatabase::Open(file, db);
    ASSERT_TRUE(opened.ok()) << "after kill " << i << ": " << opened.message;
    std::vector<EvaluationRecord> records;
    ASSERT_TRUE(db->ListEvaluations("S", {}, records).ok());
    std::set<long long> present;
    for (const EvaluationRecord& r : records) {
      present.insert(r.id);
      // A whole evaluation has three conditions and two metamerism indices. Fewer would mean that
      // a commit had stored only part of it.
      ASSERT_EQ(r.result.conditions.size(), 3u) << "evaluation " << r.id << " is cut";
      ASSERT_EQ(r.result.metamerism.size(), 2u) << "evaluation " << r.id << " is cut";
    }
    // The set grows over all rounds, so each kill also tests the evaluations of the earlier ones.
    for (long long c : committed) ASSERT_TRUE(present.count(c)) << "committed evaluation " << c << " lost after kill " << i;
  }
  // Guards against a run in which each child was killed before its first commit, which would prove
  // nothing.
  EXPECT_GT(committed.size(), 0u);
  std::cout << iterations << " kills, " << committed.size() << " committed evaluations, all present\n";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // SQLite answers with the single row ok when it finds no damage, and otherwise with descriptions
  // of the problems.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(raw);
}

}  // namespace
}  // namespace orvane
