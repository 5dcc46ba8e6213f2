// The window's start offers back the samples a killed run left out of DataList.csv.
#include "store/unlisted_samples.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

TEST_F(MainWindowTest, TheStartOffersUnlistedSamplesAndYesShowsThemLast) {
  const std::vector<std::string> listed = WriteDataBase({MakeSample("Sample1", 1)});
  for (const SampleRecord& lost : {MakeSample("Sample3", 30), MakeSample("Sample2", 20)})
    ASSERT_EQ(WriteSampleFile(lost, DataBase()), 0);

  prompt.Script({PromptAnswer::No});
  MainWindow& first = OpenWindow();
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{UnlistedSamplesQuestion(2)});
  EXPECT_EQ(first.sampleList()->listModel()->rowCount(), 1);
  EXPECT_EQ(DataListLines(), listed);
  window.reset();

  prompt.ClearShown();
  MainWindow& second = OpenWindow();  // はい
  EXPECT_EQ(prompt.Count(), 1u);
  SampleList* list = second.sampleList();
  ASSERT_EQ(list->listModel()->rowCount(), 3);
  EXPECT_EQ(list->RowName(1), "Sample2");
  EXPECT_EQ(list->RowName(2), "Sample3");
  EXPECT_EQ(DataListLines().size(), 3u);
  window.reset();

  prompt.ClearShown();
  OpenWindow();
  EXPECT_TRUE(prompt.Texts().empty());  // asked once: nothing is left to offer
}

}  // namespace
}  // namespace orvane::testing
