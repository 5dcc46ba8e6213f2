// Sample files on disk that DataList.csv does not name: found in date-time order from the
// start-up's listing, added at the end of the list once, and nothing else taken for a sample.
#include "store/unlisted_samples.h"

#include <cerrno>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "store/store.h"
#include "tests/common/library_observer.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/common/write_fault.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::MakeSample;
using testing::ReadLines;

// DataBase with two listed samples, three sample files the index lost (written out of date-time
// order) and files that are no samples of this folder.
struct UnlistedFixture : ::testing::Test {
  TempFolder temp;
  SampleLibrary lists{temp.path()};
  testing::ScriptedPrompt prompt;
  std::vector<std::string> listed, lost;

  fs::path DataBase() const { return temp.path() / FolderName(SampleFolder::DataBase); }

  void SetUp() override {
    for (const char* dateTime : {"2024/05/01 09:00:01", "2024/05/01 09:00:02"}) {
      const SampleRecord s = MakeSample("Sample" + std::string(dateTime).substr(18), dateTime);
      ASSERT_EQ(WriteSampleFile(s, DataBase()), 0);
      listed.push_back(SampleFileName(s));
    }
    ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, listed), 0);
    for (const auto& [name, dateTime] : {std::pair{"Sample5", "2024/06/01 10:00:00"},
                                         std::pair{"葉～B", "2024/05/01 08:00:00"},
                                         std::pair{"Sample4", "2024/06/01 09:59:59"}}) {
      const SampleRecord s = MakeSample(name, dateTime);
      ASSERT_EQ(WriteSampleFile(s, DataBase()), 0);
      lost.push_back(SampleFileName(s));
    }
    std::sort(lost.begin(), lost.end());  // the file names begin with the date-time digits
    // Not samples of this folder: a note, a sample copied under another name, a folder, a
    // sample in a subfolder, a file that is not .csv.
    testing::WriteBytes(DataBase() / "notes.csv", "a,b\r\n");
    fs::copy_file(DataBase() / listed[0], DataBase() / "copy of Sample1.csv");
    fs::create_directories(DataBase() / "20240501090003_Folder.csv");
    ASSERT_EQ(WriteSampleFile(MakeSample("Inner", "2024/05/01 07:00:00"), DataBase() / "old"), 0);
    testing::WriteBytes(DataBase() / "20240501090004_Sample9.txt", "x");
  }
};

TEST_F(UnlistedFixture, FoundInDateTimeOrderAndAddedAtTheEndOnce) {
  lists.Load();
  testing::RecordingLibraryObserver observer(lists);
  ASSERT_EQ(lists.files(SampleFolder::DataBase), listed);
  const std::vector<std::string> found = FindUnlistedSamples(lists);
  ASSERT_EQ(found, lost);
  EXPECT_EQ(lists.files(SampleFolder::DataBase), listed);  // finding changes nothing

  ASSERT_EQ(AddUnlistedSamples(lists, found), 0);
  std::vector<std::string> all = listed;
  all.insert(all.end(), lost.begin(), lost.end());
  EXPECT_EQ(lists.files(SampleFolder::DataBase), all);
  EXPECT_EQ(lists.rowCount(), 5u);
  EXPECT_FALSE(lists.AnyChecked());
  EXPECT_EQ(ReadLines(DataBase() / kDataListFileName), all);
  EXPECT_EQ(observer.added, (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(lists.LabelAt(2).name, "葉～B");
  EXPECT_TRUE(FindUnlistedSamples(lists).empty());

  // The next start sees them listed and finds nothing more; the numbering counted them all along.
  SampleLibrary again(temp.path());
  again.Load();
  EXPECT_EQ(again.files(SampleFolder::DataBase), all);
  EXPECT_TRUE(FindUnlistedSamples(again).empty());
  EXPECT_EQ(again.NextSampleNumber(SampleFolder::DataBase), 3);
}

TEST_F(UnlistedFixture, NoIndexAtAllFindsEverySample) {
  fs::remove(DataBase() / kDataListFileName);
  lists.Load();
  ASSERT_TRUE(lists.files(SampleFolder::DataBase).empty());
  const std::vector<std::string> found = FindUnlistedSamples(lists);
  EXPECT_EQ(found, (std::vector<std::string>{lost[0], listed[0], listed[1], lost[1], lost[2]}));
}

TEST_F(UnlistedFixture, TheStartUpAsksOnceAndAddsOnYes) {
  lists.Load();
  prompt.Script({PromptAnswer::No});
  EXPECT_EQ(OfferUnlistedSamples(lists, prompt), 0u);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{
                                "DataBaseフォルダに、データ一覧(DataList.csv)にないデータが3件あります。\n"
                                "測定日時の順に一覧の最後に追加しますか？"});
  EXPECT_EQ(prompt.Buttons(), std::vector<PromptButtons>{PromptButtons::YesNo});
  EXPECT_EQ(ReadLines(DataBase() / kDataListFileName), listed);

  prompt.ClearShown();
  EXPECT_EQ(OfferUnlistedSamples(lists, prompt), 3u);  // Yes
  EXPECT_EQ(lists.files(SampleFolder::DataBase).size(), 5u);
  prompt.ClearShown();
  EXPECT_EQ(OfferUnlistedSamples(lists, prompt), 0u);
  EXPECT_TRUE(prompt.Texts().empty());  // nothing left to ask about
}

// The library's guard is free while the operator answers: a store by another thread meanwhile
// does not wait for the answer.
TEST_F(UnlistedFixture, TheGuardIsReleasedWhileTheOperatorAnswers) {
  struct GuardWatchingPrompt : OperatorPrompt {
    std::recursive_mutex* guard = nullptr;
    bool freeWhileAsked = false;
    PromptAnswer Ask(std::string_view, PromptButtons) override {
      std::thread other([this] {
        freeWhileAsked = guard->try_lock();
        if (freeWhileAsked) guard->unlock();
      });
      other.join();
      return PromptAnswer::Yes;
    }
  } watching;
  std::recursive_mutex guard;
  watching.guard = &guard;
  lists.Load();
  EXPECT_EQ(OfferUnlistedSamples(lists, watching, &guard), 3u);
  EXPECT_TRUE(watching.freeWhileAsked);
}

TEST_F(UnlistedFixture, AnIndexThatCannotBeWrittenAddsNothing) {
  lists.Load();
  const std::string index = testing::ReadBytes(DataBase() / kDataListFileName);
  {
    testing::ScopedWriteFault full(ENOSPC);
    EXPECT_EQ(OfferUnlistedSamples(lists, prompt), 0u);
  }
  ASSERT_EQ(prompt.Count(), 2u);
  EXPECT_EQ(prompt.Texts()[1], std::string(kUnlistedSamplesNotAddedText) + "\n" + WriteFailureReason(ENOSPC));
  EXPECT_EQ(lists.files(SampleFolder::DataBase), listed);
  EXPECT_EQ(lists.rowCount(), 2u);
  EXPECT_EQ(testing::ReadBytes(DataBase() / kDataListFileName), index);
  EXPECT_EQ(FindUnlistedSamples(lists), lost);  // offered again next time
}

// A long index known to be unchanged gets the lines appended in one write; the file is what a
// rewrite of the list writes and the next start reads the same line ends.
TEST(UnlistedSamples, ALongIndexIsAppendedTo) {
  TempFolder temp;
  const fs::path db = temp.path() / FolderName(SampleFolder::DataBase);
  const SampleRecord first = MakeSample("Sample1", "2024/05/01 00:00:01");
  ASSERT_EQ(WriteSampleFile(first, db), 0);
  std::vector<std::string> names{SampleFileName(first)};
  for (size_t n = 2; n <= kAppendIndexFromEntries + 1; ++n) {
    names.push_back(FormatC("20240501%06zu_Sample%zu.csv", n, n));
    ASSERT_EQ(::link((db / names[0]).c_str(), (db / names.back()).c_str()), 0);
  }
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, names), 0);
  for (const char* name : {"Lost1", "Lost2"}) ASSERT_EQ(WriteSampleFile(MakeSample(name, "2024/07/01 00:00:00"), db), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  ASSERT_TRUE(lists.index(SampleFolder::DataBase).matchesList);
  const uint64_t inode = lists.index(SampleFolder::DataBase).inode;
  ASSERT_EQ(AddUnlistedSamples(lists, FindUnlistedSamples(lists)), 0);
  EXPECT_EQ(lists.files(SampleFolder::DataBase).back(), "20240701000000_Lost2.csv");
  std::string rewritten;
  ASSERT_TRUE(FormatDataList(lists.files(SampleFolder::DataBase), rewritten));
  EXPECT_TRUE(testing::ReadBytes(db / kDataListFileName) == rewritten);
  EXPECT_EQ(lists.index(SampleFolder::DataBase).inode, inode);
  SampleLibrary again(temp.path());
  again.Load();
  EXPECT_EQ(again.files(SampleFolder::DataBase), lists.files(SampleFolder::DataBase));
  EXPECT_EQ(again.index(SampleFolder::DataBase).lineEnds, lists.index(SampleFolder::DataBase).lineEnds);
}

}  // namespace
}  // namespace orvane
