// A DataBase of 100,000 samples (one sample file hard-linked under every name): the lazy library
// lists the same names in the same order, drops the same index lines, shows the same labels and
// numbers new samples as the eager reading of the folder does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <unordered_set>

#include "store/store.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 100'000;

std::string NameOf(int n) { return FormatC("20240501%06d_Sample%d.csv", n % 1'000'000, n); }

// Links name to a copy of original; a file system allows only so many links to one file.
void HardLink(const fs::path& original, const fs::path& name, int n) {
  const fs::path copy = original.parent_path().parent_path() / FormatC("copy%d", n / 50'000);
  std::error_code ec;
  if (!fs::exists(copy)) fs::copy_file(original, copy, ec);
  ASSERT_EQ(::link(copy.c_str(), name.c_str()), 0) << name;
}

// The eager reading: every index line checked on its own against the disk.
std::vector<std::string> EagerNames(const fs::path& db) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const std::string& line : testing::ReadLines(db / kDataListFileName)) {
    std::error_code ec;
    if (line.empty() || line.find('/') != std::string::npos || line == kDataListFileName) continue;
    if (!fs::is_regular_file(db / line, ec) || !seen.insert(line).second) continue;
    names.push_back(line);
  }
  return names;
}

TEST(LargeLibrary, HundredThousandHardLinkedSamplesListAsTheEagerReadingDoes) {
  TempFolder temp;
  const fs::path db = SampleFolderPath(temp.path(), SampleFolder::DataBase);
  const SampleRecord sample = testing::MakeSample("Sample1", "2024/05/01 00:00:01");
  ASSERT_EQ(WriteSampleFile(sample, db), 0);
  const fs::path original = db / SampleFileName(sample);
  std::string index;
  // Newest first in the index order, with lines the loader drops between them.
  for (int n = kSamples; n >= 2; --n) {
    const std::string name = NameOf(n);
    if (n % 1000 != 7) HardLink(original, db / name, n);  // else vanished
    index += name + "\r\n";
    if (n % 5000 == 0) index += name + "\r\n../outside.csv\r\n\r\n";  // repeated, a path, empty
  }
  index += SampleFileName(sample) + "\r\n";
  ASSERT_EQ(WriteFileAtomic(db / kDataListFileName, index), 0);
  testing::WriteBytes(db / "20240101000000_Unlisted_Sample7.csv", "x");  // blocks 7, not listed

  SampleLibrary lists(temp.path());
  lists.Load();
  const std::vector<std::string> eager = EagerNames(db);
  ASSERT_EQ(lists.rowCount(), eager.size());
  EXPECT_TRUE(lists.files(SampleFolder::DataBase) == eager);
  EXPECT_EQ(lists.rowCount(), eager.size());
  EXPECT_FALSE(lists.index(SampleFolder::DataBase).matchesList);  // dropped lines: the next store rewrites

  SampleRecord whole;
  for (size_t row = 0; row < eager.size(); row += 997) {
    ASSERT_TRUE(ReadSampleFile(whole = {}, db / eager[row]));
    EXPECT_EQ(lists.LabelAt(row).name, whole.name) << row;
    EXPECT_EQ(lists.LabelAt(row).dateTime, whole.dateTime) << row;
  }
  // 7 is held by the unlisted file, 1007 is the first vanished one.
  EXPECT_EQ(lists.NextSampleNumber(SampleFolder::DataBase), testing::FreshSampleNumber(db));
  EXPECT_EQ(testing::FreshSampleNumber(db), 1007);
}

// From kAppendIndexFromEntries on a store appends its line; the file is what a rewrite writes.
TEST(LargeLibrary, AnAppendedIndexLineLeavesTheBytesOfARewrite) {
  TempFolder temp;
  const fs::path db = SampleFolderPath(temp.path(), SampleFolder::DataBase);
  const SampleRecord sample = testing::MakeSample("Sample1", "2024/05/01 00:00:01");
  ASSERT_EQ(WriteSampleFile(sample, db), 0);
  std::vector<std::string> names;
  for (int n = 2; n <= static_cast<int>(kAppendIndexFromEntries) + 2; ++n) {
    names.push_back(NameOf(n));
    HardLink(db / SampleFileName(sample), db / names.back(), n);
  }
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, names), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  ASSERT_TRUE(lists.index(SampleFolder::DataBase).matchesList);
  const SpectralSetup setup = LoadSpectralSetup(temp.path());
  const uint64_t inode = lists.index(SampleFolder::DataBase).inode;
  StoredSample last;
  for (int i = 0; i < 3; ++i) {
    last = StoreSample(testing::MakeSample(), SampleFolder::DataBase, setup, lists, [] { return "2024/06/01 00:00:00"; });
    ASSERT_TRUE(last.stored());
  }
  std::string rewritten;
  ASSERT_TRUE(FormatDataList(lists.files(SampleFolder::DataBase), rewritten));
  EXPECT_TRUE(testing::ReadBytes(db / kDataListFileName) == rewritten);
  EXPECT_EQ(lists.index(SampleFolder::DataBase).inode, inode);  // appended to, not replaced
  EXPECT_EQ(last.record->name, "Sample1005");
}

// A copy into BackUp appends its lines too once the list is long, so that a copy of many
// records does not rewrite a growing index for each; the file is what a rewrite writes.
TEST(LargeLibrary, ALongCopyIntoBackUpAppendsItsIndexLines) {
  TempFolder temp;
  const fs::path backUp = SampleFolderPath(temp.path(), SampleFolder::BackUp);
  SampleLibrary lists(temp.path());
  lists.Load();
  const SpectralSetup setup = LoadSpectralSetup(temp.path());
  const SampleRecord incoming = testing::MakeSample("", "2024/05/01 00:00:01");
  uint64_t inode = 0;
  for (size_t n = 1; n <= kAppendIndexFromEntries + 3; ++n) {
    ASSERT_TRUE(StoreSample(incoming, SampleFolder::BackUp, setup, lists).stored()) << n;
    if (n == kAppendIndexFromEntries + 1) inode = lists.index(SampleFolder::BackUp).inode;
  }
  std::string rewritten;
  ASSERT_TRUE(FormatDataList(lists.files(SampleFolder::BackUp), rewritten));
  EXPECT_TRUE(testing::ReadBytes(backUp / kDataListFileName) == rewritten);
  EXPECT_TRUE(lists.index(SampleFolder::BackUp).matchesList);
  EXPECT_EQ(lists.index(SampleFolder::BackUp).inode, inode);  // the last stores appended
  // The next start reads it as written, and a later copy appends at once.
  SampleLibrary again(temp.path());
  again.Load();
  EXPECT_EQ(again.files(SampleFolder::BackUp), lists.files(SampleFolder::BackUp));
  EXPECT_TRUE(again.index(SampleFolder::BackUp).matchesList);
}

// The index is read a million lines at a time; the lines after the first piece are kept as
// well, in order, and the repeated lines between are dropped wherever the pieces split.
TEST(LargeLibrary, AnIndexLongerThanOnePieceKeepsItsLaterLines) {
  TempFolder temp;
  const fs::path db = SampleFolderPath(temp.path(), SampleFolder::DataBase);
  std::vector<std::string> names;
  for (int n = 1; n <= 4; ++n) {
    const SampleRecord sample = testing::MakeSample(FormatC("Sample%d", n), "2024/05/01 00:00:01");
    ASSERT_EQ(WriteSampleFile(sample, db), 0);
    names.push_back(SampleFileName(sample));
  }
  std::string index = names[0] + "\r\n";
  for (int i = 0; i < (1 << 20) + 1000; ++i) index += names[i % 2] + "\r\n";
  index += names[2] + "\r\n" + names[0] + "\r\n" + names[3] + "\r\n";
  ASSERT_EQ(WriteFileAtomic(db / kDataListFileName, index), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  EXPECT_EQ(lists.files(SampleFolder::DataBase), (std::vector<std::string>{names[0], names[1], names[2], names[3]}));
  EXPECT_FALSE(lists.index(SampleFolder::DataBase).matchesList);
}

}  // namespace
}  // namespace orvane
