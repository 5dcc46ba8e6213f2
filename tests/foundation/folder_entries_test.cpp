#include "foundation/folder_entries.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

using Entries = std::vector<std::pair<std::string, unsigned char>>;

Entries ReadBy(const std::filesystem::path& folder, unsigned readers) {
  Entries entries;
  EXPECT_TRUE(ForEachFolderEntryReadBy(folder, readers, [&](std::string_view name, unsigned char type) {
    entries.emplace_back(name, type);
  }));
  return entries;
}

// Several readers give exactly what one reader gives, in the same order: on an indexed folder
// many parts are empty when the readers outnumber the entries' blocks, and a reader of an empty
// part sees the next part's first entry.
TEST(FolderEntries, ReadersTogetherListWhatOneReaderLists) {
  const struct {
    int files;
    unsigned readers;
  } cases[] = {{0, 4}, {1, 4}, {3, 64}, {200, 4}, {200, 256}, {5000, 4}, {5000, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.files << " files, " << c.readers << " readers");
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "BackUp");
    for (int i = 0; i < c.files; ++i) std::ofstream(dir.path() / ("20240501_Sample" + std::to_string(i) + ".csv"));
    const Entries one = ReadBy(dir.path(), 1);
    ASSERT_EQ(one.size(), static_cast<size_t>(c.files) + 1);
    // Every file once, also where the folder outgrows the first read's buffer.
    std::set<std::string> names;
    for (const auto& entry : one) names.insert(entry.first);
    EXPECT_EQ(names.size(), one.size());
    EXPECT_EQ(names.count("BackUp"), 1u);
    EXPECT_EQ(ReadBy(dir.path(), c.readers), one);
    Entries all;
    EXPECT_TRUE(ForEachFolderEntry(dir.path(), [&](std::string_view name, unsigned char type) {
      all.emplace_back(name, type);
    }));
    EXPECT_EQ(all, one);
  }
}

TEST(FolderEntries, MissingFolderIsAFailureForAnyNumberOfReaders) {
  TempFolder dir;
  for (unsigned readers : {1u, 4u})
    EXPECT_FALSE(ForEachFolderEntryReadBy(dir.path() / "missing", readers, [](std::string_view, unsigned char) {}));
}

}  // namespace
}  // namespace orvane
