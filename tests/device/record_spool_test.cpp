// The spool of a copy or move: records read back as written, in a file no one else sees until
// records that could not be stored are kept under a name, holding only them.
#include "device/record_spool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/text_io.h"
#include "tests/common/small_disk.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

TEST(RecordSpool, RecordsReadBackAsWrittenAndRestartEmptiesIt) {
  TempFolder folder;
  RecordSpool spool;
  ASSERT_EQ(spool.Restart(folder.path()), 0);
  const std::vector<std::string> records = {"first", "", std::string(100000, 'x'), "last"};
  for (const std::string& record : records) ASSERT_EQ(spool.Append(record), 0);
  ASSERT_EQ(spool.size(), records.size());
  std::string text;
  for (size_t i = records.size(); i-- > 0;) {
    ASSERT_EQ(spool.Read(i, text), 0);
    EXPECT_EQ(text, records[i]) << i;
  }
  EXPECT_EQ(spool.Read(records.size(), text), EINVAL);
  // Nothing of it is visible in the folder, so a killed run leaves nothing to clean up.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  ASSERT_EQ(spool.Restart(folder.path()), 0);  // a retried upload starts again
  EXPECT_EQ(spool.size(), 0u);
  ASSERT_EQ(spool.Append("again"), 0);
  ASSERT_EQ(spool.Read(0, text), 0);
  EXPECT_EQ(text, "again");
  spool.Close();
  EXPECT_EQ(spool.size(), 0u);
  EXPECT_EQ(spool.Append("closed"), EBADF);
}

TEST(RecordSpool, FolderThatCannotHoldItFails) {
  TempFolder folder;
  RecordSpool spool;
  EXPECT_EQ(spool.Restart(folder.path() / "missing"), ENOENT);
  EXPECT_NE(spool.Append("record"), 0);
}

std::vector<std::string> ReadAllRecords(const RecordSpool& spool) {
  std::vector<std::string> records(spool.size());
  for (size_t i = 0; i < spool.size(); ++i) EXPECT_EQ(spool.Read(i, records[i]), 0) << i;
  return records;
}

// Forgotten records are blanked; the kept file holds the others in order, and a later run
// forgets what it stored until the file can go.
TEST(RecordSpool, KeptFileHoldsTheRecordsNotForgotten) {
  TempFolder folder;
  const std::filesystem::path kept = folder.path() / "kept.records";
  {
    RecordSpool spool;
    ASSERT_EQ(spool.Restart(folder.path()), 0);
    for (const char* record : {"first", "second", "third", "fourth"}) ASSERT_EQ(spool.Append(record), 0);
    ASSERT_EQ(spool.Forget(1), 0);
    ASSERT_EQ(spool.Forget(1), 0);  // forgetting twice is harmless
    std::string text;
    ASSERT_EQ(spool.Read(1, text), 0);
    EXPECT_EQ(text, "");
    ASSERT_EQ(spool.Append("fifth"), 0);  // after a forgotten record, nothing is overwritten
    ASSERT_EQ(spool.KeepAs(kept), 0);
    EXPECT_EQ(spool.size(), 0u);  // closed: a next copy gets a nameless file of its own
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(kept));

  RecordSpool again;
  ASSERT_EQ(again.OpenKept(kept), 0);
  EXPECT_EQ(ReadAllRecords(again), (std::vector<std::string>{"first", "third", "fourth", "fifth"}));
  ASSERT_EQ(again.Forget(0), 0);
  ASSERT_EQ(again.Forget(2), 0);
  again.Close();
  ASSERT_TRUE(std::filesystem::exists(kept));  // closing never removes a kept file

  ASSERT_EQ(again.OpenKept(kept), 0);
  EXPECT_EQ(ReadAllRecords(again), (std::vector<std::string>{"third", "fifth"}));
  ASSERT_EQ(again.RemoveKept(), 0);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(RecordSpool, KeepingRefusesATakenNameAndOpeningAMissingFileFails) {
  TempFolder folder;
  const std::filesystem::path taken = folder.path() / "taken.records";
  std::ofstream(taken) << "someone else's";
  RecordSpool spool;
  ASSERT_EQ(spool.Restart(folder.path()), 0);
  ASSERT_EQ(spool.Append("record"), 0);
  EXPECT_EQ(spool.KeepAs(taken), EEXIST);
  std::string text;
  ASSERT_EQ(spool.Read(0, text), 0);  // the spool is unchanged
  EXPECT_EQ(text, "record");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(taken, bytes));
  EXPECT_EQ(bytes, "someone else's");

  RecordSpool missing;
  EXPECT_EQ(missing.OpenKept(folder.path() / "missing.records"), ENOENT);
  EXPECT_EQ(missing.size(), 0u);
}

// A move's spool is a kept file from its first record, held by its spool alone: another spool
// (the start-up's offer, orvane-cli repair) leaves it until it is let go.
TEST(RecordSpool, ASpoolNamedFromTheStartIsHeldUntilLetGo) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "move.records";
  RecordSpool move;
  ASSERT_EQ(move.RestartKept(file), 0);
  EXPECT_EQ(move.keptFile(), file);
  ASSERT_EQ(move.Append("first"), 0);
  ASSERT_EQ(move.RestartKept(file), 0);  // a retried upload starts the same file again
  EXPECT_EQ(move.size(), 0u);
  ASSERT_EQ(move.Append("again"), 0);
  ASSERT_EQ(move.Append("second"), 0);
  EXPECT_EQ(move.KeepAs(folder.path() / "other.records"), EINVAL);  // it has its name

  RecordSpool other;
  EXPECT_EQ(other.RestartKept(file), EEXIST);
  EXPECT_EQ(other.OpenKept(file), EWOULDBLOCK);
  move.Close();
  ASSERT_EQ(other.OpenKept(file), 0);
  EXPECT_EQ(ReadAllRecords(other), (std::vector<std::string>{"again", "second"}));
}

// A file cut short (a last record without its line feed) still gives that record.
TEST(RecordSpool, KeptFileCutShortGivesItsLastRecord) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "cut.records";
  ASSERT_EQ(WriteFileAtomic(file, std::string("one\n\0\0\0\ntwo\nthr", 15)), 0);
  RecordSpool spool;
  ASSERT_EQ(spool.OpenKept(file), 0);
  EXPECT_EQ(ReadAllRecords(spool), (std::vector<std::string>{"one", "two", "thr"}));
}

// The kept file takes no new space: on a full disk the records are still kept.
TEST(RecordSpool, RecordsAreKeptOnAFullDisk) {
  TempFolder folder;
  testing::SmallDisk small(folder.path(), "size=64k");
  if (!small.mounted()) GTEST_SKIP() << small.why();
  RecordSpool spool;
  ASSERT_EQ(spool.Restart(small.at()), 0);
  ASSERT_EQ(spool.Append(std::string(8000, 'r')), 0);
  ASSERT_EQ(spool.Append(std::string(8000, 's')), 0);
  small.Fill();
  ASSERT_EQ(spool.Forget(0), 0);
  ASSERT_EQ(spool.KeepAs(small.at() / "kept.records"), 0);
  RecordSpool again;
  ASSERT_EQ(again.OpenKept(small.at() / "kept.records"), 0);
  EXPECT_EQ(ReadAllRecords(again), std::vector<std::string>{std::string(8000, 's')});
}

}  // namespace
}  // namespace orvane
