// Quality control as the session runs it, over orvane-sim: the list's chosen samples judged
// against any standard, and an evaluation that cannot be recorded told to the operator while
// the sample stays stored.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quality/qc_database.h"
#include "tests/common/small_disk.h"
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
    QualityControl* qc = session_->Quality();
    ASSERT_NE(qc, nullptr);
    ASSERT_TRUE(qc->database().AddStandard(standard).ok());
  }
  std::vector<EvaluationRecord> Recorded(const std::string& standardName) {
    std::vector<EvaluationRecord> records;
    EXPECT_TRUE(session_->Quality()->database().ListEvaluations(standardName, {}, records).ok());
    return records;
  }
};

TEST_F(SessionQualityTest, CheckedSamplesAreJudgedAgainstAnyStandard) {
  Measure();
  Measure();
  AddStandard(GreyStandard());
  std::vector<EvaluationRecord> recorded;
  // Nothing checked: the shown sample, the last one measured.
  ASSERT_TRUE(session_->EvaluateChosen("Grey 50", recorded));
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].sampleFile, session_->workspace().FileNameOf(1));

  session_->SetChecked(0, true);
  session_->SetChecked(1, true);
  ASSERT_TRUE(session_->EvaluateChosen("Grey 50", recorded));
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].sampleFile, session_->workspace().FileNameOf(0));
  EXPECT_EQ(Recorded("Grey 50").size(), 3u);

  EXPECT_FALSE(session_->EvaluateChosen("No such standard", recorded));
  session_->ClearShown();
  session_->SetChecked(0, false);
  session_->SetChecked(1, false);
  EXPECT_FALSE(session_->EvaluateChosen("Grey 50", recorded)) << "nothing checked, nothing shown";
  EXPECT_EQ(Recorded("Grey 50").size(), 3u);
}

TEST_F(SessionQualityTest, AFailedRecordIsToldAndLeavesTheSampleFile) {
  // QC/ on a small file system of its own, filled up once the standard is active.
  testing::SmallDisk qc(QcDatabasePath(folder_.path()).parent_path(), "size=4m");
  if (!qc.mounted()) GTEST_SKIP() << qc.why();
  AddStandard(GreyStandard());
  ASSERT_TRUE(session_->ActivateStandard("Grey 50").ok());
  qc.Fill();

  Measure();

  ASSERT_EQ(session_->sampleCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DataBase" / session_->workspace().FileNameOf(0)));
  const std::vector<std::string> texts = prompt_.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(kEvaluationNotRecordedText, 0), 0u) << texts.back();
}

}  // namespace
}  // namespace orvane::testing
