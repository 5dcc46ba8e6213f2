// A full or read-only disk: every store, rename, delete, reference write and export that cannot
// write says what was not written and why, and nothing stored before is lost or changed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "spectral/reference_file.h"
#include "spectral/wavelength_tables.h"
#include "store/export.h"
#include "store/sample_edit.h"
#include "store/sample_file.h"
#include "store/store_sample.h"
#include "store/write_failure.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/small_disk.h"
#include "tests/common/temp_folder.h"
#include "tests/common/write_fault.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::ReadBytes;
using testing::ScopedWriteFault;

// Every file under folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  // Keys are paths relative to the folder, so comparing two snapshots finds added, missing and
  // altered files alike. Folders are left out: an empty one created by a failed write does not
  // count as a change.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = ReadBytes(entry.path());
  return files;
}

// Counts leftovers of unfinished writes in all subfolders; a failed write is expected to remove
// its own.
size_t TemporaryFiles(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    n += IsTemporaryFileName(entry.path().filename().string());
  return n;
}

struct DiskFull : ::testing::Test {
  // The order of these members matters: program is built from temp, and setup and lists from
  // program. They are initialised before SetUp runs, so the set-up is loaded while the program
  // folder does not exist yet.
  TempFolder temp;
  std::filesystem::path program = temp.path() / "program";
  SpectralSetup setup = LoadSpectralSetup(program);
  SampleLibrary lists{program};
  testing::ScriptedPrompt prompt;
  int second = 0;

  void SetUp() override { std::filesystem::create_directories(program); }
  std::filesystem::path Index(SampleFolder folder) const { return SampleFolderPath(program, folder) / "DataList.csv"; }
  // The clock passed in moves on by one second per call, starting at 09:08:00, which gives
  // successive samples different file names. The stamps repeat after 60 calls.
  StoredSample StoreOne(SampleFolder folder) {
    return StoreSample(testing::MakeSample(), folder, setup, lists,
                       [this] { return FormatC("2024/05/01 09:08:%02d", second++ % 60); });
  }
  void Store(int n, SampleFolder folder) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(StoreOne(folder).stored());
  }
};

TEST_F(DiskFull, AnIndexThatCannotBeWrittenFailsTheStoreAndKeepsTheSampleFile) {
  for (SampleFolder folder : {SampleFolder::DataBase, SampleFolder::BackUp}) {
    Store(1, folder);
    const std::string index = ReadBytes(Index(folder));
    const std::vector<std::string> dataBaseBefore = lists.files(SampleFolder::DataBase);
    const std::vector<std::string> backUpBefore = lists.files(SampleFolder::BackUp);
    const size_t rows = lists.rowCount();
    // Declared outside the block so that the result can be checked once the fault has ended.
    StoredSample failed;
    {
      // Only writes of the index fail, so the sample file itself still reaches the disk. The fault
      // lasts to the end of this block, and the single failure counted shows that the write is not
      // tried again.
      ScopedWriteFault full(ENOSPC, ScopedWriteFault::Named("DataList.csv"));
      failed = StoreOne(folder);
      EXPECT_FALSE(failed.stored()) << FolderName(folder);
      EXPECT_EQ(full.failures(), 1);
    }
    EXPECT_EQ(failed.error, ENOSPC);
    EXPECT_EQ(failed.row, -1);
    // The measured data is on disk under the name the caller reports; the list does not name it.
    const std::filesystem::path kept = SampleFolderPath(program, folder) / failed.file;
    SampleRecord read;
    EXPECT_TRUE(ReadSampleFile(read, kept)) << kept;
    EXPECT_EQ(read.name, failed.record->name);
    EXPECT_EQ(ReadBytes(Index(folder)), index) << FolderName(folder);
    // Both lists are checked in both rounds, because a failed store in one folder must not alter
    // the other either.
    EXPECT_EQ(lists.files(SampleFolder::DataBase), dataBaseBefore);
    EXPECT_EQ(lists.files(SampleFolder::BackUp), backUpBefore);
    EXPECT_EQ(lists.rowCount(), rows);
  }
  EXPECT_EQ(TemporaryFiles(program), 0u);
}

TEST_F(DiskFull, EveryWriteThatFailsSaysWhatAndWhyAndChangesNothingStored) {
  Store(3, SampleFolder::DataBase);
  Store(1, SampleFolder::BackUp);
  // The elements after the first three are zero.
  const PixelInts white{1, 2, 3};
  ASSERT_EQ(WriteReferenceFile(program / kWhiteReferenceFileName, "2024/05/01 09:00:00", 20, 40,
                               kWhiteReferenceHeader, white, white), 0);
  // Taken once before the loop, so later rounds also prove that the failures of earlier ones left
  // nothing behind.
  const std::map<std::string, std::string> before = Snapshot(program);
  const std::vector<std::string> dataBaseBefore = lists.files(SampleFolder::DataBase);
  const std::vector<std::string> backUpBefore = lists.files(SampleFolder::BackUp);

  for (int error : {ENOSPC, EROFS, EACCES}) {
    SCOPED_TRACE(error);
    prompt.ClearShown();
    // Without a name filter every write fails until the end of the round; reading still works,
    // which the checks below rely on.
    ScopedWriteFault fault(error);

    // Unlike a failure of the index alone, this leaves no sample file behind: the snapshot at the
    // end of the round must match.
    EXPECT_EQ(StoreOne(SampleFolder::DataBase).error, error);
    EXPECT_FALSE(StoreOne(SampleFolder::BackUp).stored());

    EXPECT_EQ(lists.Rename(0, "Leaf", prompt), RenameOutcome::Failed);
    ASSERT_EQ(prompt.Count(), 1u);
    // The message names the file the rename would have produced: the time stamp of the first
    // stored sample, 09:08:00, joined to the new name.
    EXPECT_EQ(prompt.Texts()[0], std::string(kRenameWriteFailedText) + "\n20240501090800_Leaf.csv\n" +
                                   WriteFailureReason(error));

    lists.SetChecked(1, true);
    EXPECT_EQ(lists.DeleteChecked(prompt), 0);
    // The count includes the rename message from above, so the delete adds two and its failure
    // text has index 2.
    ASSERT_EQ(prompt.Count(), 3u);  // the confirmation, then the failure
    EXPECT_EQ(prompt.Texts()[2], std::string(kDeleteIndexFailedText) + "\n" + WriteFailureReason(error));
    // The failed delete keeps the row, so its mark is cleared before the next round.
    lists.SetChecked(1, false);

    // Passes different header values and all-zero pixels, so even a partial overwrite of the
    // stored reference would change the snapshot.
    EXPECT_EQ(WriteReferenceFile(program / kWhiteReferenceFileName, "2024/05/02 09:00:00", 21, 41,
                                 kWhiteReferenceHeader, PixelInts{}, PixelInts{}), error);
    std::filesystem::path written;
    ExportContext exportContext{program};
    EXPECT_EQ(WriteRawExport(*lists.SampleAt(0), exportContext, false, program / kExportFolder, written), error);

    EXPECT_EQ(Snapshot(program), before);
    EXPECT_EQ(lists.files(SampleFolder::DataBase), dataBaseBefore);
    EXPECT_EQ(lists.files(SampleFolder::BackUp), backUpBefore);
    ASSERT_EQ(lists.rowCount(), 3u);
    EXPECT_EQ(lists.SampleAt(0)->name, "Sample1");
    EXPECT_EQ(TemporaryFiles(program), 0u);
  }
}

// The same on a real file system that fills up, where the system lets the test mount one.
TEST_F(DiskFull, ARealFullFileSystemNeverLeavesAnIndexNamingAMissingOrCutFile) {
  // Mounted over the program folder, which SetUp has already created.
  testing::SmallDisk disk(program, "size=160k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why() << "; the injected faults cover it";

  // The bound of 100 ends the loop if the disk never fills, and the assertion below then fails.
  // Otherwise last holds the first store that did not succeed.
  int stored = 0;
  StoredSample last;
  while (stored < 100 && (last = StoreOne(SampleFolder::DataBase)).stored()) ++stored;
  ASSERT_LT(stored, 100);
  EXPECT_EQ(last.error, ENOSPC);
  // Whatever failed, the index names exactly the listed samples, each file whole.
  const std::string index = ReadBytes(Index(SampleFolder::DataBase));
  std::vector<std::string> indexed;
  // The lines are copied into strings so that they can be compared with the list of file names.
  for (std::string_view line : SplitLines(index)) indexed.emplace_back(line);
  EXPECT_EQ(indexed, lists.files(SampleFolder::DataBase));
  EXPECT_EQ(static_cast<int>(indexed.size()), stored);
  const std::filesystem::path dataBase = SampleFolderPath(program, SampleFolder::DataBase);
  // All samples come from the same data with stamps of equal length, so each file must be as long
  // as the first. This needs at least one stored sample.
  const std::string whole = ReadBytes(dataBase / indexed.front());
  for (const std::string& file : indexed) EXPECT_EQ(ReadBytes(dataBase / file).size(), whole.size()) << file;
  EXPECT_EQ(TemporaryFiles(program), 0u);

  // Room made by deleting one sample is used again.
  lists.SetChecked(0, true);
  EXPECT_EQ(lists.DeleteChecked(prompt), 1);
  std::error_code ec;
  // The file exists only if the index write was what failed. With the error code passed in, a
  // missing file does not throw.
  std::filesystem::remove(dataBase / last.file, ec);  // a kept, unlisted file
  EXPECT_TRUE(StoreOne(SampleFolder::DataBase).stored());
}

}  // namespace
}  // namespace orvane
