/*
 * Renames and deletes samples of a real DataBase folder in a temporary directory and compares what
 * is left behind. A fixture test calls Populate first, which writes the sample files, then the
 * index, then loads the library. Rename or DeleteChecked then runs against that state, with a
 * scripted prompt taking the place of the operator. The outcome is read back from the places that
 * have to agree: the files on disk, the index lines, the library's own lists and records, and the
 * texts shown. A refused or failed rename has to leave all of them as they were.
 */
#include "store/sample_edit.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "store/sample_file.h"
#include "store/write_failure.h"
#include "tests/common/library_observer.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;
using testing::ReadBytes;
using testing::ReadLines;

// A DataBase with n samples on disk, in the index and loaded.
struct EditFixture : ::testing::Test {
  // The order of these members matters: lists is built from temp's path and observer from lists,
  // so each needs the one above it. Destruction runs in reverse, so the folder outlives the
  // library that works in it.
  TempFolder temp;
  SampleLibrary lists{temp.path()};
  testing::RecordingLibraryObserver observer{lists};
  testing::ScriptedPrompt prompt;

  std::filesystem::path DataBase() const { return temp.path() / "DataBase"; }
  std::filesystem::path Index() const { return DataBase() / "DataList.csv"; }

  // Sample i gets second i, so n = 3 gives 20240501090801_Sample1.csv to
  // 20240501090803_Sample3.csv at rows 0 to 2. Keep n at 9 or below: the seconds are a fixed "0"
  // followed by i, and 10 would make three digits.
  void Populate(int n) {
    std::vector<std::string> files;
    for (int i = 1; i <= n; ++i) {
      SampleRecord s = MakeSample("Sample" + std::to_string(i), "2024/05/01 09:08:0" + std::to_string(i));
      ASSERT_EQ(WriteSampleFile(s, DataBase()), 0);
      files.push_back(SampleFileName(s));
    }
    // The index goes out after the sample files and before Load, because Load drops index lines
    // whose file is not there.
    ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, files), 0);
    lists.Load();
  }
  bool OnDisk(const std::string& file) const { return std::filesystem::exists(DataBase() / file); }
  // Counts every entry of the folder, the index and any subfolder included, so n samples with
  // their index give n + 1.
  size_t FilesOnDisk() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(DataBase()), {}));
  }
};

TEST(SampleName, ForbiddenCharacters) {
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
    const SampleNameCheck check = CheckSampleName(bad);
    EXPECT_EQ(check.problem, NameProblem::Forbidden) << bad;
    // Each bad name is three characters with the forbidden one in the middle, so bad[1] is what
    // the check has to report.
    EXPECT_EQ(check.character, std::string(1, bad[1])) << bad;
  }
  for (const char* good : {"Leaf A", "試料（1）", "a,b", "a.b-c_d"})
    EXPECT_EQ(CheckSampleName(good).problem, NameProblem::None) << good;
}

TEST_F(EditFixture, RenameWritesTheNewFileAndIndexLineAndRemovesTheOldFile) {
  Populate(3);
  // Rows count from 0, so row 2 is Sample3. The date part of its file name stays and only the name
  // part changes.
  ASSERT_EQ(lists.Rename(2, "Leaf A", prompt), RenameOutcome::Renamed);
  EXPECT_FALSE(OnDisk("20240501090803_Sample3.csv"));
  ASSERT_TRUE(OnDisk("20240501090803_Leaf A.csv"));
  EXPECT_EQ(ReadLines(DataBase() / "20240501090803_Leaf A.csv")[5], "Leaf A");
  // The renamed line keeps its third place; it is not moved to the end of the index.
  EXPECT_EQ(ReadLines(Index()), (std::vector<std::string>{"20240501090801_Sample1.csv", "20240501090802_Sample2.csv",
                                                            "20240501090803_Leaf A.csv"}));
  EXPECT_EQ(lists.SampleAt(2)->name, "Leaf A");
  EXPECT_EQ(lists.files(SampleFolder::DataBase)[2], "20240501090803_Leaf A.csv");
  EXPECT_EQ(lists.LabelAt(2).name, "Leaf A");
  EXPECT_EQ(observer.renamedRows, std::vector<int>{2});
  EXPECT_TRUE(prompt.Texts().empty());
  EXPECT_EQ(testing::FreshSampleNumber(DataBase()), 3);  // Sample3's number is free again
}

TEST_F(EditFixture, RenameToTheSameNameRewritesTheSameFile) {
  Populate(2);
  std::string index = ReadBytes(Index());
  // Old and new path are the same here, so removing the old file after writing the new one would
  // lose the sample. Reading the bytes again below shows that it survived.
  std::string file = ReadBytes(DataBase() / lists.files(SampleFolder::DataBase)[0]);
  ASSERT_EQ(lists.Rename(0, "Sample1", prompt), RenameOutcome::Renamed);
  EXPECT_EQ(ReadBytes(Index()), index);
  EXPECT_EQ(ReadBytes(DataBase() / lists.files(SampleFolder::DataBase)[0]), file);
  EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(EditFixture, RefusedRenamesChangeNothing) {
  Populate(2);
  // Sample2 of the same second as Sample1 exists: renaming it to Sample1 would hit its file.
  SampleRecord twin = MakeSample("Twin", "2024/05/01 09:08:01");
  // Written to disk but not to the index, so only a look at the folder can find that the name is
  // taken.
  ASSERT_EQ(WriteSampleFile(twin, DataBase()), 0);
  struct Case {
    int row;
    const char* name;
    RenameOutcome outcome;
    const char* message;  // nullptr: no message
  } cases[] = {
      {0, "", RenameOutcome::Unchanged, nullptr},  // edit cancelled
      {0, "Leaf?", RenameOutcome::Refused, "名称に禁止されている文字(\\/:*?\"<>|)が入力されています\n該当する文字: 「?」(U+003F)"},
      {0, "葉 😀|", RenameOutcome::Refused, "名称に禁止されている文字(\\/:*?\"<>|)が入力されています\n該当する文字: 「|」(U+007C)"},
      {0, "leaf 😀", RenameOutcome::Refused,
       "名称にファイルへ保存できない文字が含まれています。\n別の名称を入力してください。\n該当する文字: 「😀」(U+1F600)"},
      // A line end would split the file's lines.
      {0, "Leaf\r\nA", RenameOutcome::Refused,
       "名称にファイルへ保存できない文字が含まれています。\n別の名称を入力してください。\n該当する文字: U+000D"},
      {0, "Leaf\xFF", RenameOutcome::Refused,
       "名称にファイルへ保存できない文字が含まれています。\n別の名称を入力してください。\n該当する文字: 0xFF"},
      {0, "Twin", RenameOutcome::Refused, kNameTakenText},  // an unlisted file of the same name
      {5, "Leaf", RenameOutcome::Unchanged, nullptr},
  };
  const std::string index = ReadBytes(Index());
  const std::string twinBytes = ReadBytes(DataBase() / SampleFileName(twin));
  // "葉 😀|" holds two bad characters and is told about "|", although the emoji comes first:
  // forbidden characters are reported before those that cannot be saved. Row 5 lies past the two
  // loaded rows and is ignored without a message.
  for (const Case& c : cases) {
    // The prompt collects texts over several calls; clearing it lets each case see only its own
    // message.
    prompt.ClearShown();
    EXPECT_EQ(lists.Rename(c.row, c.name, prompt), c.outcome) << c.name;
    if (c.message) {
      EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message}) << c.name;
    } else {
      EXPECT_TRUE(prompt.Texts().empty()) << c.name;
    }
    EXPECT_EQ(ReadBytes(Index()), index);
    EXPECT_EQ(lists.SampleAt(0)->name, "Sample1");
    EXPECT_EQ(lists.LabelAt(0).name, "Sample1");
    // Two samples, the twin and the index: a refused rename leaves no half-made file behind.
    EXPECT_EQ(FilesOnDisk(), 4u);
  }
  EXPECT_EQ(ReadBytes(DataBase() / SampleFileName(twin)), twinBytes);

  // Two listed samples of one second (a file renamed by hand): giving the second the first
  // one's name is refused too.
  SampleRecord sameSecond = *lists.SampleAt(1);
  // With the first sample's time, this record would be named 20240501090801_Sample2.csv. It is
  // therefore written in a folder of its own and moved over 20240501090802_Sample2.csv, so that
  // file name and content disagree about the second. The new name is built from the record's time,
  // which makes it 20240501090801_Sample1.csv, the first sample's file.
  sameSecond.dateTime = lists.SampleAt(0)->dateTime;
  const std::filesystem::path apart = temp.path() / "apart";
  ASSERT_EQ(WriteSampleFile(sameSecond, apart), 0);
  std::filesystem::rename(apart / SampleFileName(sameSecond), DataBase() / lists.files(SampleFolder::DataBase)[1]);
  lists.Load();
  EXPECT_EQ(lists.Rename(1, "Sample1", prompt), RenameOutcome::Refused);
}

// Characters that code page 932 writes as a look-alike would make the index line name another
// file than the one on disk: the look-alike is stored instead, and the name survives a restart.
// Those whose look-alike is a different character ("¥" is the backslash) are refused.
TEST_F(EditFixture, LookAlikesAreStoredAsConvertedAndTheOthersRefused) {
  Populate(1);
  const std::string index = ReadBytes(Index());
  for (const char* refused : {"¥", "‾"}) {
    prompt.ClearShown();
    EXPECT_EQ(lists.Rename(0, std::string("葉") + refused + "B", prompt), RenameOutcome::Refused) << refused;
    ASSERT_EQ(prompt.Count(), 1u);
    EXPECT_NE(prompt.Texts()[0].find(std::string("「") + refused + "」"), std::string::npos) << prompt.Texts()[0];
  }
  EXPECT_EQ(ReadBytes(Index()), index);
  EXPECT_EQ(FilesOnDisk(), 2u);

  const struct {
    const char* typed;
    const char* stored;
  } converted[] = {
      {"葉〜B", "葉～B"}, {"A−1", "A－1"}, {"A—B", "A―B"}, {"A‖B", "A∥B"}, {"¢£¬", "￠￡￢"},
  };
  // The renames follow one another on the same row, each starting from the name stored before. A
  // count that stays at 2 shows that each old file was removed.
  for (const auto& c : converted) {
    prompt.ClearShown();
    ASSERT_EQ(lists.Rename(0, c.typed, prompt), RenameOutcome::Renamed) << c.typed;
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(lists.LabelAt(0).name, c.stored);
    // A second library knows only what is on disk. If the index line and the file name differed in
    // one character, Load would drop the line and the list would be empty.
    SampleLibrary reloaded(temp.path());
    reloaded.Load();
    ASSERT_EQ(reloaded.files(SampleFolder::DataBase), std::vector<std::string>{std::string("20240501090801_") + c.stored + ".csv"});
    EXPECT_EQ(reloaded.SampleAt(0)->name, c.stored);
    EXPECT_EQ(FilesOnDisk(), 2u);
  }
}

TEST_F(EditFixture, ANewFileThatCannotBeWrittenUndoesTheRename) {
  Populate(1);
  const std::string index = ReadBytes(Index());
  // With the 15 characters of date and underscore and the 4 of ".csv" the file name has 319 bytes,
  // while common Linux file systems allow 255.
  const std::string longName(300, 'a');  // longer than a file name may be
  EXPECT_EQ(lists.Rename(0, longName, prompt), RenameOutcome::Failed);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{std::string(kRenameWriteFailedText) + "\n20240501090801_" +
                                                   longName + ".csv\n" + WriteFailureReason(ENAMETOOLONG)});
  EXPECT_TRUE(OnDisk("20240501090801_Sample1.csv"));
  EXPECT_EQ(ReadBytes(Index()), index);
  EXPECT_EQ(lists.SampleAt(0)->name, "Sample1");
  EXPECT_EQ(lists.files(SampleFolder::DataBase)[0], "20240501090801_Sample1.csv");
  EXPECT_EQ(lists.LabelAt(0).name, "Sample1");
  EXPECT_EQ(FilesOnDisk(), 2u);
}

TEST_F(EditFixture, AnIndexThatCannotBeWrittenUndoesTheRename) {
  Populate(1);
  // A non-empty folder in the index's place makes the rename over it fail, also as root.
  std::filesystem::remove(Index());
  std::filesystem::create_directories(Index() / "blocker");
  EXPECT_EQ(lists.Rename(0, "Leaf", prompt), RenameOutcome::Failed);
  ASSERT_EQ(prompt.Count(), 1u);
  // rfind from position 0 only tests how the text begins, since the reason after it comes from the
  // system.
  EXPECT_EQ(prompt.Texts()[0].rfind(std::string(kRenameWriteFailedText) + "\nDataList.csv\n理由: ", 0), 0u);
  EXPECT_TRUE(OnDisk("20240501090801_Sample1.csv"));
  // A new file left here would be unlisted and still hold its name, and a second try at "Leaf"
  // would be refused as taken.
  EXPECT_FALSE(OnDisk("20240501090801_Leaf.csv"));
  EXPECT_EQ(lists.SampleAt(0)->name, "Sample1");
  EXPECT_EQ(lists.files(SampleFolder::DataBase)[0], "20240501090801_Sample1.csv");
  EXPECT_EQ(lists.LabelAt(0).name, "Sample1");
}

TEST_F(EditFixture, AnOldFileThatCannotBeRemovedIsToldAndTheRenameStands) {
  Populate(1);
  lists.SampleAt(0);  // the operator selected it: its record is held while the file goes
  // The file may go only after SampleAt has read it: a row first read once its file is gone gives
  // an empty record, with no time to build the new file name from.
  std::filesystem::remove(DataBase() / "20240501090801_Sample1.csv");
  EXPECT_EQ(lists.Rename(0, "Leaf", prompt), RenameOutcome::Renamed);
  ASSERT_EQ(prompt.Count(), 1u);
  EXPECT_EQ(prompt.Texts()[0], std::string(kOldFileNotRemovedText) + "20240501090801_Sample1.csv");
  EXPECT_TRUE(OnDisk("20240501090801_Leaf.csv"));
  EXPECT_EQ(ReadLines(Index()), std::vector<std::string>{"20240501090801_Leaf.csv"});
}

TEST_F(EditFixture, DeleteWithNothingCheckedOnlyTellsTheOperator) {
  Populate(2);
  // Text that no rewrite would produce, so any write to the index shows.
  testing::WriteBytes(Index(), "sentinel\r\n");
  EXPECT_EQ(lists.DeleteChecked(prompt), 0);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kNothingToDeleteText});
  EXPECT_EQ(ReadBytes(Index()), "sentinel\r\n");  // not rewritten
  EXPECT_EQ(lists.rowCount(), 2u);
}

TEST_F(EditFixture, DeleteAnsweredNoKeepsEverythingAndRewritesTheIndex) {
  Populate(2);
  lists.SetChecked(1, true);
  testing::WriteBytes(Index(), "stale\r\n");
  // The answer has to be queued before DeleteChecked asks.
  prompt.Script({PromptAnswer::No});
  EXPECT_EQ(lists.DeleteChecked(prompt), 0);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kConfirmDeleteText});
  EXPECT_EQ(prompt.Buttons(), std::vector<PromptButtons>{PromptButtons::YesNoDefaultNo});  // Enter declines
  EXPECT_EQ(ReadLines(Index()), lists.files(SampleFolder::DataBase));
  EXPECT_EQ(lists.rowCount(), 2u);
  EXPECT_EQ(FilesOnDisk(), 3u);
  EXPECT_TRUE(lists.IsChecked(1));
}

TEST_F(EditFixture, DeleteYesRemovesCheckedRowsAndKeepsTheOrderOfTheRest) {
  Populate(4);
  lists.SetChecked(1, true);
  lists.SetChecked(3, true);
  // No answer is scripted, and the prompt then lets the delete go ahead. Rows 1 and 3 are not
  // neighbours: once row 1 is gone Sample4 moves up to row 2, so removing by the old row numbers
  // one after another would miss it.
  EXPECT_EQ(lists.DeleteChecked(prompt), 2);
  const std::vector<std::string> kept = {"20240501090801_Sample1.csv", "20240501090803_Sample3.csv"};
  EXPECT_EQ(lists.files(SampleFolder::DataBase), kept);
  EXPECT_EQ(ReadLines(Index()), kept);
  ASSERT_EQ(lists.rowCount(), 2u);
  EXPECT_EQ(lists.SampleAt(1)->name, "Sample3");
  EXPECT_EQ(lists.LabelAt(1).name, "Sample3");
  // Sample3 now sits in row 1, which was checked before; the check mark must go with the deleted
  // sample and not stay with the row.
  EXPECT_FALSE(lists.IsChecked(0) || lists.IsChecked(1));
  // Observers hear of the whole delete once, not once for each row.
  EXPECT_EQ(observer.deletions, 1);
  EXPECT_FALSE(OnDisk("20240501090802_Sample2.csv"));
  EXPECT_FALSE(OnDisk("20240501090804_Sample4.csv"));
  EXPECT_EQ(FilesOnDisk(), 3u);
}

TEST_F(EditFixture, DeletingEverySampleLeavesAnEmptyIndex) {
  Populate(3);
  testing::SetAllChecked(lists, true);
  EXPECT_EQ(lists.DeleteChecked(prompt), 3);
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
  EXPECT_EQ(lists.rowCount(), 0u);
  // The index file stays with no bytes in it, and it is the one entry counted below.
  EXPECT_EQ(ReadBytes(Index()), "");
  EXPECT_EQ(FilesOnDisk(), 1u);
}

}  // namespace
}  // namespace orvane
