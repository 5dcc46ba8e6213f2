#include "store/compare_sample.h"

#include <gtest/gtest.h>

#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;

// Answers an open request with chosen, where an empty value means that the operator cancelled, and
// keeps the options it was asked with for later checks.
class FakeDialogs : public FileDialogs {
 public:
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions& options) override {
    lastOptions = options;
    return chosen;
  }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions&) override { return std::nullopt; }
  std::optional<std::filesystem::path> chosen;
  FileDialogOptions lastOptions;
};

struct CompareFixture : ::testing::Test {
  TempFolder temp;
  CompareSampleState state;
  FakeDialogs dialogs;

  // Writes the sample and returns the path where WriteSampleFile puts it, rebuilt from
  // SampleFileName.
  std::filesystem::path Store(const SampleRecord& s, const std::string& folder = "比較") {
    EXPECT_EQ(WriteSampleFile(s, temp.path() / folder), 0);
    return temp.path() / folder / SampleFileName(s);
  }
};

TEST_F(CompareFixture, FirstStartAsksForAFile) {
  RestoreCompareSample(temp.path(), state);
  EXPECT_EQ(state.pathText, "(比較先ファイルを選択)");
  EXPECT_FALSE(state.showEnabled);
  EXPECT_FALSE(state.showCompare);
  EXPECT_EQ(state.sample, SampleRecord{});
}

TEST_F(CompareFixture, ChosenFileIsReadAgainAtTheNextStart) {
  SampleRecord leaf = MakeSample("葉 A");
  std::filesystem::path file = Store(leaf);  // a Japanese folder name
  dialogs.chosen = file;
  ASSERT_TRUE(ChooseCompareSample(dialogs, temp.path(), state));
  EXPECT_EQ(dialogs.lastOptions.title, "比較先データを選択");
  EXPECT_TRUE(dialogs.lastOptions.mustExist);
  EXPECT_EQ(state.sample.name, "葉 A");
  EXPECT_TRUE(state.showEnabled);

  CompareSampleState restarted;
  RestoreCompareSample(temp.path(), restarted);
  EXPECT_EQ(restarted.pathText, file.string());
  EXPECT_EQ(restarted.sample.joinedWavelength.size(), leaf.joinedWavelength.size());
  EXPECT_TRUE(restarted.showEnabled);
  EXPECT_FALSE(restarted.showCompare);
}

TEST_F(CompareFixture, RememberedFileThatDisappearedGivesANote) {
  std::filesystem::path file = Store(MakeSample());
  // The path is saved directly, without a choice, and the file is removed before the restore, so
  // only the remembered path is left.
  ASSERT_EQ(SaveComparePath(temp.path(), file.string()), 0);
  std::filesystem::remove(file);
  RestoreCompareSample(temp.path(), state);
  EXPECT_EQ(state.pathText, "前回比較先データがありません");
  EXPECT_FALSE(state.showEnabled);
  EXPECT_EQ(state.sample, SampleRecord{});
}

TEST_F(CompareFixture, SecondChoiceReplacesTheFirstCompletelyAndKeepsTheCheckBox) {
  SampleRecord first = MakeSample("First");
  SampleRecord second = MakeSample("Second");
  // The second sample has only ten points, so points left over from the first would show in the
  // size.
  second.joinedWavelength.resize(10);
  second.joinedReflectance.resize(10);
  SetCompareSample(temp.path(), Store(first), state);
  state.showCompare = true;
  SetCompareSample(temp.path(), Store(second), state);
  EXPECT_EQ(state.sample.name, "Second");
  EXPECT_EQ(state.sample.joinedWavelength.size(), 10u);
  EXPECT_TRUE(state.showCompare);

  dialogs.chosen.reset();  // cancelled: nothing changes
  EXPECT_FALSE(ChooseCompareSample(dialogs, temp.path(), state));
  EXPECT_EQ(state.sample.name, "Second");
}

}  // namespace
}  // namespace orvane
