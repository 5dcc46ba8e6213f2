// Quality control as the session runs it, over orvane-sim: samples measured while a standard is
// active are judged and recorded, none without one; the list's renames and deletes carry to the
// evaluations and a new session over the same folder finds them so.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quality/qc_database.h"
#include "tests/core/session_rig.h"

namespace orvane::testing {
namespace {

// Grey at L* 50 under D65/10: the simulator's samples differ from it, whatever they are.
Standard GreyStandard() {
  Standard grey;
  grey.name = "Grey 50";
  grey.createdAt = "2024/05/01 09:00:00";
  grey.colour.lab = {50, 0, 0};
  return grey;
}

class SessionQualityTest : public SessionRig {
 protected:
  void AddStandard(const Standard& standard) {
    QualityControl* qc = session_->quality().control();
    ASSERT_NE(qc, nullptr);
    ASSERT_TRUE(qc->database().AddStandard(standard).ok());
  }
  std::vector<EvaluationRecord> Recorded(const std::string& standardName) {
    std::vector<EvaluationRecord> records;
    EXPECT_TRUE(session_->quality().control()->database().ListEvaluations(standardName, {}, records).ok());
    return records;
  }
};

TEST_F(SessionQualityTest, MeasuredSamplesAreRecordedOnlyWhileAStandardIsActive) {
  Measure();  // before any standard: no database is even made
  EXPECT_FALSE(std::filesystem::exists(QcDatabasePath(folder_.path())));

  AddStandard(GreyStandard());
  ASSERT_TRUE(session_->quality().Activate("Grey 50").ok());
  Measure();
  Measure();
  session_->quality().Deactivate();
  Measure();

  const std::vector<EvaluationRecord> records = Recorded("Grey 50");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sampleFile, session_->workspace().FileOf(1));
  EXPECT_EQ(records[1].sampleFile, session_->workspace().FileOf(2));
  EXPECT_EQ(records[1].sampleName, session_->workspace().library().LabelAt(2).name);
  // The recorded numbers are those of the stored sample file.
  const auto stored = session_->SampleOf(1);
  const Evaluation again = RecomputeEvaluation(records[0], *stored);
  EXPECT_DOUBLE_EQ(again.conditions[0].deltaE, records[0].result.conditions[0].deltaE);
  EXPECT_EQ(prompt_.Count(), 0u);
}

TEST_F(SessionQualityTest, RenameAndDeleteFollowTheListAcrossARestart) {
  AddStandard(GreyStandard());
  ASSERT_TRUE(session_->quality().Activate("Grey 50").ok());
  Measure();
  Measure();
  const std::string first = session_->workspace().FileOf(0);
  const std::string second = session_->workspace().FileOf(1);

  session_->Rename(0, "Batch A");
  const std::string renamed = session_->workspace().FileOf(0);
  ASSERT_NE(renamed, first);
  session_->SetChecked(1, true);
  session_->DeleteChecked();  // the prompt answers Yes
  ASSERT_EQ(session_->sampleCount(), 1u);

  Restart();
  const std::vector<EvaluationRecord> records = Recorded("Grey 50");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sampleFile, renamed);
  EXPECT_EQ(records[0].sampleName, "Batch A");
  EXPECT_FALSE(records[0].sampleDeleted);
  EXPECT_EQ(records[1].sampleFile, second);
  EXPECT_TRUE(records[1].sampleDeleted);
  // The active standard is the session's, not the folder's.
  EXPECT_EQ(session_->quality().active(), nullptr);
}

TEST_F(SessionQualityTest, CheckedSamplesAreJudgedAgainstAnyStandard) {
  Measure();
  Measure();
  AddStandard(GreyStandard());
  std::vector<EvaluationRecord> recorded;
  // Nothing checked: the shown sample, the last one measured.
  ASSERT_TRUE(session_->EvaluateChosen("Grey 50", recorded));
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].sampleFile, session_->workspace().FileOf(1));

  session_->SetChecked(0, true);
  session_->SetChecked(1, true);
  ASSERT_TRUE(session_->EvaluateChosen("Grey 50", recorded));
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].sampleFile, session_->workspace().FileOf(0));
  EXPECT_EQ(Recorded("Grey 50").size(), 3u);

  EXPECT_FALSE(session_->EvaluateChosen("No such standard", recorded));
  session_->ClearShown();
  session_->SetChecked(0, false);
  session_->SetChecked(1, false);
  EXPECT_FALSE(session_->EvaluateChosen("Grey 50", recorded)) << "nothing checked, nothing shown";
  EXPECT_EQ(Recorded("Grey 50").size(), 3u);
}

// QC/ on a small file system of its own, filled up once the standard is active.
struct QcMount {
  std::filesystem::path at;
  bool mounted = false;
  explicit QcMount(std::filesystem::path where) : at(std::move(where)) {
    std::filesystem::create_directories(at);
    mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~QcMount() {
    if (mounted) ::umount2(at.c_str(), MNT_DETACH);
  }
  void Fill() {
    std::FILE* filler = std::fopen((at / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
  }
};

TEST_F(SessionQualityTest, AFailedRecordIsToldAndLeavesTheSampleFile) {
  QcMount qc(QcDatabasePath(folder_.path()).parent_path());
  if (!qc.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  AddStandard(GreyStandard());
  ASSERT_TRUE(session_->quality().Activate("Grey 50").ok());
  qc.Fill();

  Measure();

  ASSERT_EQ(session_->sampleCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DataBase" / session_->workspace().FileOf(0)));
  const std::vector<std::string> texts = prompt_.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(kQcRecordFailedText, 0), 0u) << texts.back();
}

}  // namespace
}  // namespace orvane::testing
