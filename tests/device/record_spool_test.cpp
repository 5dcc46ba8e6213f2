// The spool of a copy or move: records read back as written, in a file no one else sees.
#include "device/record_spool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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

}  // namespace
}  // namespace orvane
