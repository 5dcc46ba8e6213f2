// Averaged readings over orvane-sim: a measurement takes n readings and stores their mean as
// one sample, the operator is asked to move the sample between them (Cancel stores nothing),
// the spread goes with the evaluation, and an outlier is reported and, on request, replaced.
#include <gtest/gtest.h>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "tests/core/session_rig.h"

namespace orvane::testing {
namespace {

class AveragedReadingsTest : public SessionRig {
 protected:
  SampleRecord StoredFile(size_t row) {
    SampleRecord record;
    EXPECT_TRUE(ReadSampleFile(record, folder_.path() / "DataBase" / session_->workspace().FileNameOf(row)));
    return record;
  }
  std::vector<std::string> MoveQuestions() {
    std::vector<std::string> asked;
    for (const std::string& text : prompt_.Texts())
      if (text.rfind("試料を動かしてください。", 0) == 0) asked.push_back(text);
    return asked;
  }
};

TEST_F(AveragedReadingsTest, ThreeReadingsAreStoredAsTheirMean) {
  // The simulator gives the same readings to the same operations: three single samples first
  // (in another program folder), then the same three as one averaged sample.
  TempFolder singles;
  session_.reset();
  Start(singles.path());
  for (int i = 0; i < 3; ++i) Measure();
  std::vector<SampleRecord> readings;
  for (size_t row = 0; row < 3; ++row) {
    SampleRecord r;
    ASSERT_TRUE(ReadSampleFile(r, singles.path() / "DataBase" / session_->workspace().FileNameOf(row)));
    readings.push_back(r);
  }
  session_.reset();
  StartSim();
  Start();

  session_->quality().SetReadings(3, false);
  Measure();
  ASSERT_EQ(session_->sampleCount(), 1u) << "one sample for three readings";
  EXPECT_EQ(MoveQuestions(), (std::vector<std::string>{FormatC(kMoveSampleText, 2, 3), FormatC(kMoveSampleText, 3, 3)}));

  std::string problem;
  const SampleRecord expected = AverageReadings(readings, problem);
  ASSERT_EQ(problem, "");
  const SampleRecord stored = StoredFile(0);
  EXPECT_EQ(stored.vis.signal, expected.vis.signal);
  EXPECT_EQ(stored.nir.signal, expected.nir.signal);
  EXPECT_EQ(stored.bandPixel, expected.bandPixel);
  ASSERT_EQ(stored.joinedReflectance.size(), expected.joinedReflectance.size());
  for (size_t i = 0; i < stored.joinedReflectance.size(); i += 17)
    EXPECT_NEAR(stored.joinedReflectance[i], expected.joinedReflectance[i], 1e-4) << "at " << i;
  // The file keeps L*a*b* to two decimals; the singles were read back rounded too.
  EXPECT_NEAR(stored.lStar, expected.lStar, 0.01);
  EXPECT_NEAR(stored.bStar, expected.bStar, 0.01);
  ASSERT_TRUE(session_->lastReadings().has_value());
  EXPECT_GT(session_->lastReadings()->spread, 0);
}

TEST_F(AveragedReadingsTest, CancelBetweenReadingsStoresNothingAndWithoutAskingAsksNothing) {
  session_->quality().SetReadings(3, false);
  prompt_.Script({PromptAnswer::Ok, PromptAnswer::Cancel});
  session_->Place({RequestKind::Measure});
  ASSERT_TRUE(queue_.RunUntil([&] { return !session_->busy(); }));
  EXPECT_EQ(session_->sampleCount(), 0u);
  EXPECT_EQ(MoveQuestions().size(), 2u);
  EXPECT_TRUE(view_.stored.empty());

  prompt_.ClearShown();
  session_->quality().SetReadings(4, true);
  Measure();
  EXPECT_EQ(session_->sampleCount(), 1u);
  EXPECT_TRUE(MoveQuestions().empty());
}

TEST_F(AveragedReadingsTest, TheSpreadIsRecordedWithTheEvaluation) {
  Standard grey;
  grey.name = "Grey";
  grey.createdAt = "2024/05/01 09:00:00";
  grey.colour.lab = {50, 0, 0};
  ASSERT_TRUE(session_->Quality()->database().AddStandard(grey).ok());
  ASSERT_TRUE(session_->ActivateStandard("Grey").ok());
  session_->quality().SetReadings(2, true);
  Measure();
  std::vector<EvaluationRecord> records;
  ASSERT_TRUE(session_->Quality()->database().ListEvaluations("Grey", {}, records).ok());
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0].spread.has_value());
  EXPECT_DOUBLE_EQ(*records[0].spread, session_->lastReadings()->spread);
  EXPECT_EQ(records[0].sampleFile, session_->workspace().FileNameOf(0));
}

TEST_F(AveragedReadingsTest, AnOutlierIsReportedAndOnRequestReplacedByOneMoreReading) {
  // The operator measures one sample five times but the third time another one.
  ASSERT_EQ(sim_->Control("shape 1"), "ok shape 1");
  prompt_.beforeAnswer = [this](std::string_view text) {
    if (text == FormatC(kMoveSampleText, 3, 5)) sim_->Control("shape 2");
    if (text == FormatC(kMoveSampleText, 4, 5)) sim_->Control("shape 1");
  };
  session_->quality().SetReadings(5, false);
  prompt_.Script({PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::No});
  Measure();
  const std::vector<std::string> texts = prompt_.Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts.back(), FormatC(kOutlierText, "3"));
  ASSERT_EQ(session_->lastReadings()->outliers, std::vector<size_t>{2});
  const double spreadWithOutlier = session_->lastReadings()->spread;

  prompt_.ClearShown();
  prompt_.Script({PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Yes});
  Measure();
  // Asked to move the sample once more for the replacement; the five then agree.
  EXPECT_EQ(prompt_.Texts().size(), 6u);
  EXPECT_EQ(prompt_.Texts()[5], FormatC(kMoveSampleText, 5, 5));
  EXPECT_TRUE(session_->lastReadings()->outliers.empty());
  EXPECT_LT(session_->lastReadings()->spread, spreadWithOutlier / 4);
  EXPECT_EQ(session_->sampleCount(), 2u);
}

}  // namespace
}  // namespace orvane::testing
