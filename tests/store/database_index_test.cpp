// Renames and deletes on a library whose index is known line by line copy the unchanged lines
// from the old file: the index must stay the bytes a whole rewrite of the list gives.
#include "store/database_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "store/store.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class AnswerPrompt : public OperatorPrompt {
 public:
  PromptAnswer Ask(std::string_view, PromptButtons buttons) override {
    return IsYesNo(buttons) ? answer : PromptAnswer::Ok;
  }
  PromptAnswer answer = PromptAnswer::Yes;
};

// A loaded DataBase of n names hard-linked to one sample file, listed in the index.
struct SplicedIndex : ::testing::Test {
  TempFolder temp;
  SampleLibrary lists{temp.path()};
  AnswerPrompt prompt;

  fs::path Index() const { return SampleFolderPath(temp.path(), SampleFolder::DataBase) / kDataListFileName; }

  void Load(int n) {
    const fs::path db = SampleFolderPath(temp.path(), SampleFolder::DataBase);
    const SampleRecord sample = testing::MakeSample("Sample1", "2024/05/01 00:00:01");
    ASSERT_EQ(WriteSampleFile(sample, db), 0);
    std::vector<std::string> names{SampleFileName(sample)};
    for (int i = 2; i <= n; ++i) {
      names.push_back(FormatC("20240501%06d_Sample%d.csv", i, i));
      ASSERT_EQ(::link((db / names[0]).c_str(), (db / names.back()).c_str()), 0);
    }
    ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, names), 0);
    lists.Load();
    ASSERT_EQ(lists.files(SampleFolder::DataBase), names);
  }
  // The index is what a rewrite of the list writes, and a fresh load finds the same line ends.
  void ExpectIndexOfList(const std::string& step) {
    std::string rewritten;
    ASSERT_TRUE(FormatDataList(lists.files(SampleFolder::DataBase), rewritten));
    EXPECT_TRUE(testing::ReadBytes(Index()) == rewritten) << step;
    SampleLibrary fresh(temp.path());
    fresh.Load();
    EXPECT_EQ(fresh.files(SampleFolder::DataBase), lists.files(SampleFolder::DataBase)) << step;
    EXPECT_EQ(fresh.index(SampleFolder::DataBase).lineEnds, lists.index(SampleFolder::DataBase).lineEnds) << step;
  }
};

TEST_F(SplicedIndex, RenamesAndDeletesAnywhereLeaveTheBytesOfARewrite) {
  Load(20);
  struct Step {
    const char* what;
    int renameRow;  // -1: a delete of the rows
    std::string newName;
    std::vector<size_t> deleteRows;
    PromptAnswer answer = PromptAnswer::Yes;
  };
  const std::vector<Step> steps = {
      {"rename the first row to a code page 932 name", 0, "試料・赤", {}},
      {"rename the last row", 19, "Last", {}},
      {"rename a middle row to a shorter name", 9, "M", {}},
      {"rename to the same name", 9, "M", {}},
      {"delete the first row", -1, "", {0}},
      {"delete the last row", -1, "", {18}},
      {"delete scattered rows", -1, "", {1, 2, 6, 11, 17}},
      {"delete answered no", -1, "", {3}, PromptAnswer::No},
      {"delete every row", -1, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(lists.index(SampleFolder::DataBase).matchesList) << step.what;  // so the lines are copied
    prompt.answer = step.answer;
    if (step.renameRow >= 0) {
      EXPECT_EQ(lists.Rename(step.renameRow, step.newName, prompt), RenameOutcome::Renamed) << step.what;
    } else {
      testing::SetAllChecked(lists, false);
      for (size_t row : step.deleteRows) lists.SetChecked(row, true);
      const int expected = step.answer == PromptAnswer::Yes ? static_cast<int>(step.deleteRows.size()) : 0;
      EXPECT_EQ(lists.DeleteChecked(prompt), expected) << step.what;
    }
    ExpectIndexOfList(step.what);
  }
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
}

// Another program changed the index: its bytes are not copied, the list is written whole.
TEST_F(SplicedIndex, AnIndexChangedBehindTheProgramIsRewrittenFromTheList) {
  Load(5);
  std::string changed = testing::ReadBytes(Index());
  changed.insert(0, "foreign.csv\r\n");
  ASSERT_EQ(WriteFileAtomic(Index(), changed), 0);
  EXPECT_EQ(lists.Rename(2, "Leaf", prompt), RenameOutcome::Renamed);
  ExpectIndexOfList("rename");
  testing::WriteBytes(Index(), "gone.csv\r\n");
  testing::SetAllChecked(lists, false);
  lists.SetChecked(4, true);
  EXPECT_EQ(lists.DeleteChecked(prompt), 1);
  ExpectIndexOfList("delete");
}

// A delete of rows scattered over a long list formats the file instead of copying its pieces.
TEST_F(SplicedIndex, ADeleteOfEveryOtherRowOfALongList) {
  Load(9000);
  testing::SetAllChecked(lists, false);
  for (size_t row = 0; row < lists.rowCount(); row += 2) lists.SetChecked(row, true);
  EXPECT_EQ(lists.DeleteChecked(prompt), 4500);
  ExpectIndexOfList("every other row");
}

}  // namespace
}  // namespace orvane
