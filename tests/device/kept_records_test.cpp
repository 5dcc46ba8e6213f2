// Records of a copy or move that could not be stored: kept in a named file holding only them,
// found at the next start, stored into BackUp once each (never twice, whatever fails between).
#include "device/kept_records.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "foundation/text_io.h"
#include "spectral/record_decoding.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/common/write_fault.h"
#include "tests/device/scripted_link.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A record of a memory upload as the spool holds it (line ends removed), with its own time stamp.
std::string SpooledRecord(int second) {
  std::string record = testing::MeasReply();
  std::erase(record, '\r');
  std::erase(record, '\n');
  record.replace(17, 2, FormatC("%02d", second));
  return record;
}

struct KeptRecordsTest : ::testing::Test {
  TempFolder program;
  SpectralSetup setup;
  SampleLibrary library{program.path()};

  void SetUp() override { library.Load(); }

  // A spool of records 0..count-1 whose stored ones are given.
  KeptRecords Keep(size_t count, const std::vector<bool>& stored) {
    RecordSpool spool;
    EXPECT_EQ(spool.Restart(program.path()), 0);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(spool.Append(SpooledRecord(static_cast<int>(i))), 0);
    return KeepUnstoredRecords(spool, stored, program.path());
  }

  // The seconds of the BackUp samples' instrument time stamps, in list order.
  std::vector<int> BackUpSeconds() {
    SampleLibrary reread(program.path());
    reread.Load();
    std::vector<int> seconds;
    for (const std::string& file : reread.files(SampleFolder::BackUp)) {
      std::string bytes;
      EXPECT_TRUE(ReadFileBytes(reread.FolderPath(SampleFolder::BackUp) / file, bytes));
      const size_t at = bytes.find("2024/05/01 09:08:");
      seconds.push_back(at == std::string::npos ? -1 : std::stoi(bytes.substr(at + 17, 2)));
    }
    return seconds;
  }
};

TEST_F(KeptRecordsTest, OnlyTheUnstoredRecordsAreKeptAndStoredOnceLater) {
  const KeptRecords kept = Keep(4, {true, false, true, false});
  ASSERT_EQ(kept.error, 0);
  EXPECT_EQ(kept.count, 2u);
  ASSERT_FALSE(kept.file.empty());
  EXPECT_EQ(kept.file.parent_path(), program.path());
  EXPECT_NE(KeptRecordsText(kept).find(kept.file.string()), std::string::npos);
  // Files that only look alike are not taken for kept records.
  std::ofstream(program.path() / "BackUp-unstored-notes.txt") << "x";
  fs::create_directory(program.path() / "BackUp-unstored-folder.records");

  const std::vector<fs::path> files = FindKeptRecordFiles(program.path());
  ASSERT_EQ(files, std::vector<fs::path>{kept.file});
  EXPECT_EQ(CountKeptRecords(files), 2u);

  const StoreReport report = StoreKeptRecords(files, setup, library);
  EXPECT_TRUE(report.unstored.empty());
  EXPECT_EQ(report.stored, (std::vector<std::string>{"BackUp/20240501090801_Sample1.csv",
                                                     "BackUp/20240501090803_Sample2.csv"}));
  EXPECT_FALSE(fs::exists(kept.file));
  EXPECT_TRUE(FindKeptRecordFiles(program.path()).empty());
}

TEST_F(KeptRecordsTest, NothingIsKeptWhenEveryRecordWasStoredAndNamesNeverCollide) {
  EXPECT_EQ(Keep(3, {true, true, true}).count, 0u);
  EXPECT_TRUE(FindKeptRecordFiles(program.path()).empty());
  // Two runs in the same second, and a record the store never saw (beyond stored's end).
  const KeptRecords first = Keep(2, {true});
  const KeptRecords second = Keep(1, {});
  ASSERT_EQ(first.error, 0);
  ASSERT_EQ(second.error, 0);
  EXPECT_EQ(first.count, 1u);
  EXPECT_NE(first.file, second.file);
  EXPECT_EQ(CountKeptRecords(FindKeptRecordFiles(program.path())), 2u);
}

// A store that fails again leaves the record kept; what was stored is not stored a second time.
TEST_F(KeptRecordsTest, RecordsThatFailAgainStayKeptAlone) {
  const KeptRecords kept = Keep(3, {false, false, false});
  ASSERT_EQ(kept.count, 3u);
  {
    testing::ScopedWriteFault full(ENOSPC, testing::ScopedWriteFault::Named("20240501090801_Sample2.csv"));
    const StoreReport report = StoreKeptRecords(FindKeptRecordFiles(program.path()), setup, library);
    EXPECT_EQ(report.stored.size(), 2u);
    ASSERT_EQ(report.unstored.size(), 1u);
    EXPECT_EQ(report.unstored[0].error, ENOSPC);
  }
  EXPECT_EQ(CountKeptRecords({kept.file}), 1u);
  const StoreReport again = StoreKeptRecords(FindKeptRecordFiles(program.path()), setup, library);
  EXPECT_EQ(again.stored.size(), 1u);
  EXPECT_EQ(BackUpSeconds(), (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(fs::exists(kept.file));
}

// A line that is no whole record of the instrument's memory (a run killed while writing it leaves
// its start) is never stored: it is named once, and goes with the file.
TEST_F(KeptRecordsTest, AGarbledRecordIsNamedOnceAndNeverStored) {
  const fs::path file = program.path() / "BackUp-unstored-20260101-000000.records";
  const std::string garbled = SpooledRecord(5).substr(0, 500);
  ASSERT_EQ(WriteFileAtomic(file, SpooledRecord(4) + "\n" + garbled + "\n" + std::string(7000, 'A') + "\n"), 0);
  const StoreReport report = StoreKeptRecords({file}, setup, library);
  EXPECT_EQ(report.stored, std::vector<std::string>{"BackUp/20240501090804_Sample1.csv"});
  ASSERT_EQ(report.unstored.size(), 2u);
  EXPECT_EQ(report.unstored[0].file, file.filename().string() + " (2件目)");
  EXPECT_EQ(report.unstored[0].error, EIO);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(KeptRecordsTest, TheOfferAsksOnceAndStoresOnYes) {
  Keep(2, {});
  Keep(1, {});
  testing::ScriptedPrompt prompt;
  prompt.Script({PromptAnswer::No});
  EXPECT_EQ(OfferKeptRecords(program.path(), setup, library, prompt), 0u);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{KeptRecordsQuestion(3)});
  EXPECT_EQ(CountKeptRecords(FindKeptRecordFiles(program.path())), 3u);  // No keeps them

  prompt.ClearShown();
  prompt.Script({PromptAnswer::Yes});
  EXPECT_EQ(OfferKeptRecords(program.path(), setup, library, prompt), 3u);
  EXPECT_EQ(prompt.Texts().size(), 1u);  // no message when all were stored
  EXPECT_TRUE(FindKeptRecordFiles(program.path()).empty());

  prompt.ClearShown();
  EXPECT_EQ(OfferKeptRecords(program.path(), setup, library, prompt), 0u);
  EXPECT_TRUE(prompt.Texts().empty());  // nothing kept: nothing asked
}

}  // namespace
}  // namespace orvane
