// Quality control: judging one stored sample (its file read) against a standard of three
// conditions with metamerism indices and recording the evaluation; the statistics over
// 100,000 recorded evaluations, reading them all, and what opening their batch table reads;
// importing a CxF3 file of 1,000 standards into the database.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/text_io.h"
#include "quality/quality.h"
#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;

// The made-up dates and batches below depend on this count: it must be a multiple of the batch
// size of 10,000, and at 9,000 evaluations a month anything above 108,000 would yield a month 13.
constexpr int kEvaluations = 100000;
constexpr int kStandards = 1000;

// Three conditions give each evaluation several sets of colour values to compute and record, and
// the symmetric limits of -1 to 1 apply to each of the three differences.
ToleranceSet ThreeConditions() {
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg10}};
  t.dL = ComponentRange{-1, 1};
  t.dC = ComponentRange{-1, 1};
  t.dH = ComponentRange{-1, 1};
  t.metamerismLimit = 0.5;
  return t;
}

// The database file lies inside the folder, so the caller must keep the folder alive for longer
// than the returned database. A failed set-up aborts the process, since no timing would mean
// anything after it.
std::unique_ptr<QcDatabase> OpenWithStandard(const TempFolder& folder, const Standard& standard) {
  std::unique_ptr<QcDatabase> db;
  if (!QcDatabase::Open(QcDatabasePath(folder.path()), db).ok() || !db->AddStandard(standard).ok()) std::abort();
  return db;
}

// Each pass adds one more evaluation to the same database, so the table grows while the benchmark
// runs.
void BM_EvaluateAndRecordStoredSample(benchmark::State& state) {
  TempFolder folder;
  const Standard standard = testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  std::unique_ptr<QcDatabase> db = OpenWithStandard(folder, standard);
  const SampleRecord stored = testing::SampleWithSpectrum("Sample1", BumpSpectrum(0.21, 0.4, 562));
  if (WriteSampleFile(stored, folder.path() / "DataBase") != 0) std::abort();
  // The file is found again by the name derived from the record, and the same name is stored with
  // the evaluation.
  const std::filesystem::path file = folder.path() / "DataBase" / SampleFileName(stored);
  for (auto _ : state) {
    SampleRecord sample;
    if (!ReadSampleFile(sample, file)) std::abort();
    EvaluationRecord r = EvaluateSample(standard, sample, file.filename().string(), LocalDateTimeText());
    if (!db->RecordEvaluation(r).ok()) std::abort();
    benchmark::DoNotOptimize(r.id);
  }
}
// Wall time is reported because time spent waiting for the disk does not show up in CPU time.
BENCHMARK(BM_EvaluateAndRecordStoredSample)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without the file read and the database: the colour work alone.
void BM_EvaluateThreeConditions(benchmark::State& state) {
  const Standard standard = testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
  const EngineSpectrum sample = BumpSpectrum(0.21, 0.4, 562);
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateSpectrum(standard.colour, standard.tolerance, sample));
}
BENCHMARK(BM_EvaluateThreeConditions)->Unit(benchmark::kMicrosecond);

// A database of kEvaluations recorded evaluations of one standard, made once for the
// benchmarks that read it.
QcDatabase& HundredThousandEvaluations() {
  // Declared before the database on purpose: statics are destroyed in reverse order, so the
  // database is closed before its folder goes.
  static TempFolder folder;
  // The initialiser runs once, at the first call. Callers make that call ahead of their timing
  // loop, which keeps the long fill out of the results.
  static std::unique_ptr<QcDatabase> db = [] {
    const Standard standard = testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560), ThreeConditions());
    std::unique_ptr<QcDatabase> made = OpenWithStandard(folder, standard);
    std::vector<EvaluationRecord> batch;
    for (int i = 0; i < kEvaluations; ++i) {
      EvaluationRecord r;
      r.sampleFile = FormatC("2024%04d_Sample%d.csv", i, i);
      r.sampleName = FormatC("Sample%d", i);
      r.standardName = "S";
      // The month takes i / 9000 and the day stays within 1 to 28, valid in every month. For i =
      // 20,000 that is month 1 + 2, day 1 + 66 % 28 = 11, hour 333 % 24 = 21: "2024/03/11
      // 21:20:20". The times do not rise steadily with i, as days and hours wrap round.
      r.time = FormatC("2024/%02d/%02d %02d:%02d:%02d", 1 + i / 9000, 1 + i / 300 % 28, i / 60 % 24, i % 60, i % 60);
      r.standardColour = standard.colour;
      r.tolerance = standard.tolerance;
      // The last argument cycles through 97 values from 560 to 564.8, so the results differ and
      // the statistics have a spread.
      r.result = EvaluateSpectrum(standard.colour, standard.tolerance, BumpSpectrum(0.2, 0.4, 560 + (i % 97) * 0.05));
      batch.push_back(std::move(r));
      // Writing happens only when a batch is full and nothing is flushed after the loop; 100,000
      // evaluations make exactly ten batches.
      if (batch.size() == 10000) {
        if (!made->RecordEvaluations(batch).ok()) std::abort();
        batch.clear();
      }
    }
    return made;
  }();
  return *db;
}

void BM_Statistics100000(benchmark::State& state) {
  QcDatabase& db = HundredThousandEvaluations();
  EvaluationStatistics s;
  for (auto _ : state) {
    if (!db.Statistics("S", {}, s).ok() || s.count != kEvaluations) std::abort();
    benchmark::DoNotOptimize(s.mean);
  }
  // Outside the timed loop: one query limited by date. The evaluations with i from 18,000 to
  // 26,999 carry a March time, 9,000 in all.
  DateRange month{"2024/03", "2024/03"};
  if (!db.Statistics("S", month, s).ok()) std::abort();
  state.counters["march"] = static_cast<double>(s.count);
}
BENCHMARK(BM_Statistics100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every recorded evaluation with its values per condition, as the batch table reads them.
void BM_ListEvaluations100000(benchmark::State& state) {
  QcDatabase& db = HundredThousandEvaluations();
  std::vector<EvaluationRecord> records;
  for (auto _ : state) {
    // The vector is reused between passes, so the size check also demands that a call leaves just
    // its own rows in it.
    if (!db.ListEvaluations("S", {}, records).ok() || records.size() != kEvaluations) std::abort();
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_ListEvaluations100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What opening the batch table of a standard with 100,000 evaluations reads: their count, the
// last page of rows (the newest are shown), the statistics and every point of the trend.
void BM_OpenBatchOf100000(benchmark::State& state) {
  QcDatabase& db = HundredThousandEvaluations();
  constexpr long long kPage = 50;
  for (auto _ : state) {
    long long count = 0;
    std::vector<EvaluationRecord> page;
    EvaluationStatistics statistics;
    std::vector<TrendPoint> trend;
    // The order matters: || runs from left to right, so count is filled before the page offset is
    // taken from it, here 100,000 - 50 = 99,950.
    if (!db.CountEvaluations("S", {}, count).ok() || !db.EvaluationsPage("S", {}, count - kPage, kPage, page).ok() ||
        !db.Statistics("S", {}, statistics).ok() || !db.Trend("S", {}, trend).ok() || page.size() != kPage ||
        trend.size() != kEvaluations)
      std::abort();
    benchmark::DoNotOptimize(trend.data());
  }
}
BENCHMARK(BM_OpenBatchOf100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportCxf3Of1000Standards(benchmark::State& state) {
  TempFolder folder;
  std::vector<Standard> standards;
  for (int i = 0; i < kStandards; ++i)
    standards.push_back(testing::SpectrumStandard(FormatC("Standard %d", i), BumpSpectrum(0.1 + i * 1e-4, 0.5, 400 + i % 300),
                                                  ThreeConditions()));
  std::vector<CxfObject> objects;
  // The objects point into the vector of standards, which must therefore be complete and stay
  // unchanged until the file is written.
  for (const Standard& s : standards) objects.push_back({&s, true});
  const std::filesystem::path file = folder.path() / "standards.cxf";
  if (WriteCxf3File(file, objects, {"ORVANE", "2024/05/01 09:00:00", kCxfInstrumentName}) != 0) std::abort();
  int run = 0;
  for (auto _ : state) {
    std::unique_ptr<QcDatabase> db;
    // A new database path for each pass, so that no import meets the standards of the pass before.
    // Opening it is part of the measured time.
    if (!QcDatabase::Open(folder.path() / FormatC("run%d", run++) / "quality.db", db).ok()) std::abort();
    const ImportedStandards in = ReadStandardsFile(file, "2024/05/01 09:00:00");
    if (!in.error.empty() || in.standards.size() != kStandards || !db->AddStandards(in.standards).ok()) std::abort();
  }
  // Size of the imported file in units of 10^6 bytes, to set the time against.
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_ImportCxf3Of1000Standards)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvane
