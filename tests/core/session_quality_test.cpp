// Quality control as the session runs it, over orvane-sim: the list's chosen samples judged
// against any standard, and an evaluation that cannot be recorded told to the operator while
// the sample stays stored.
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
