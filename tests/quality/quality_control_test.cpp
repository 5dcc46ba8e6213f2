// The active standard: samples stored while one is active are judged and recorded, none
// without one; the list's renames and deletes carry the evaluations along, and a restart
// (the database opened again) shows them.
#include <gtest/gtest.h>

#include "quality/quality_control.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;

// Runs QualityControl on a real database in a temporary folder, with a made-up clock that moves on
// one second at each call. Start stands for a restart of the program: it drops the old object
// together with its database and opens the same file again. The tests activate standards, hand
// over samples, and rename or delete them, then read the evaluations back by file name through Of.
// The second counter belongs to the fixture, so the times go on rising across a restart.
struct QualityControlTest : ::testing::Test {
  TempFolder temp;
  int second = 0;
  std::unique_ptr<QualityControl> qc;

  void SetUp() override { Start(); }
  void Start() {
    // QualityControl owns its database, so dropping it here closes the file before it is opened
    // again.
    qc.reset();
    std::unique_ptr<QcDatabase> db;
    ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(temp.path()), db).ok());
    // The clock uses the fixture's counter through this, which is valid because the fixture
    // outlives qc.
    qc = std::make_unique<QualityControl>(std::move(db), [this] { return FormatC("2024/05/01 10:00:%02d", second++); });
  }
  std::vector<EvaluationRecord> Of(const std::string& file) {
    std::vector<EvaluationRecord> records;
    EXPECT_TRUE(qc->database().EvaluationsOfSample(file, records).ok());
    return records;
  }
};

TEST_F(QualityControlTest, StoredSamplesAreRecordedOnlyWhileAStandardIsActive) {
  ASSERT_TRUE(qc->database().AddStandard(testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560))).ok());
  const SampleRecord sample = testing::SampleWithSpectrum("Sample1", BumpSpectrum(0.2, 0.4, 561));
  QcStatus status;
  EXPECT_FALSE(qc->SampleStored("a.csv", sample, std::nullopt, status));
  // Nothing recorded and an ok status together mean that no standard was active. A failed write
  // would show in the status instead.
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(qc->Activate("nobody").kind, QcErrorKind::NotFound);
  // An activation that fails leaves no standard active.
  EXPECT_EQ(qc->active(), nullptr);
  ASSERT_TRUE(qc->Activate("S").ok());
  const std::optional<EvaluationRecord> r = qc->SampleStored("b.csv", sample, 0.25, status);
  ASSERT_TRUE(r) << status.message;
  // Still second 0, so neither the sample stored without a standard nor the failed activation has
  // asked the clock for a time.
  EXPECT_EQ(r->time, "2024/05/01 10:00:00");
  qc->Deactivate();
  EXPECT_FALSE(qc->SampleStored("c.csv", sample, std::nullopt, status));

  Start();
  EXPECT_TRUE(Of("a.csv").empty());
  EXPECT_TRUE(Of("c.csv").empty());
  const std::vector<EvaluationRecord> b = Of("b.csv");
  ASSERT_EQ(b.size(), 1u);
  // The spread is optional, so this comparison fails as well if none was stored.
  EXPECT_EQ(b[0].spread, 0.25);
  EXPECT_EQ(b[0].sampleName, "Sample1");
  EXPECT_EQ(b[0].result.conditions[0].deltaE, r->result.conditions[0].deltaE);
}

TEST_F(QualityControlTest, AnEditedActiveStandardAppliesOnceActivatedAgain) {
  Standard s = testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560));
  ASSERT_TRUE(qc->database().AddStandard(s).ok());
  ASSERT_TRUE(qc->Activate("S").ok());
  s.tolerance.limit = 0.001;
  ASSERT_TRUE(qc->database().ReplaceStandard("S", s).ok());
  // The name is already active, yet activating it again has to read the standard anew. The limit
  // of 0.001 in the record below shows that it did.
  ASSERT_TRUE(qc->Activate("S").ok());
  QcStatus status;
  const auto r = qc->SampleStored("a.csv", testing::SampleWithSpectrum("A", BumpSpectrum(0.2, 0.4, 565)), std::nullopt, status);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->tolerance.limit, 0.001);
  EXPECT_EQ(r->result.verdict, Verdict::Fail);
}

TEST_F(QualityControlTest, ChosenSamplesAgainstAnyStandardRenamesAndDeletesSurviveARestart) {
  ASSERT_TRUE(qc->database().AddStandard(testing::SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560))).ok());
  const SampleRecord a = testing::SampleWithSpectrum("A", BumpSpectrum(0.2, 0.4, 561));
  const SampleRecord b = testing::SampleWithSpectrum("B", BumpSpectrum(0.2, 0.4, 562));
  std::vector<EvaluationRecord> recorded;
  // File names and samples are matched by position, a.csv with a and b.csv with b, so both lists
  // must have the same order and length.
  ASSERT_TRUE(qc->EvaluateSamples("S", {"a.csv", "b.csv"}, {&a, &b}, recorded).ok());
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(qc->EvaluateSamples("T", {"a.csv"}, {&a}, recorded).kind, QcErrorKind::NotFound);
  ASSERT_TRUE(qc->SampleRenamed("a.csv", "a2.csv", "A2").ok());
  ASSERT_TRUE(qc->SamplesDeleted({"b.csv"}).ok());
  Start();
  EXPECT_TRUE(Of("a.csv").empty());
  // The evaluation is found under the new file name only, and with the new sample name.
  ASSERT_EQ(Of("a2.csv").size(), 1u);
  EXPECT_EQ(Of("a2.csv")[0].sampleName, "A2");
  ASSERT_EQ(Of("b.csv").size(), 1u);
  // Deleting the sample keeps its evaluation and sets the mark, which must also outlast the
  // restart.
  EXPECT_TRUE(Of("b.csv")[0].sampleDeleted);
}

}  // namespace
}  // namespace orvane
