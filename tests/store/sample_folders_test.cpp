#include "store/sample_folders.h"

#include <gtest/gtest.h>

#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;
using testing::ReadBytes;

void Touch(const std::filesystem::path& path) { testing::WriteBytes(path, "x"); }

TEST(SampleNumbering, FileNamesBlockTheNumberTheyEndIn) {
  struct Case {
    const char* file;
    long number;
  } cases[] = {
      {"20240101000000_Sample1.csv", 1},
      {"20240101000000_MySample12.csv", 12},  // another name that still ends in Sample12
      {"Sample7.csv", 7},                     // "*" matches nothing too
      {"x_SAMPLE3.CSV", 3},                   // compared without case
      {"x_sample4.Csv", 4},
      {"x_Sample01.csv", 0},                  // "%d" writes no leading zero
      {"x_Sample.csv", 0},
      {"x_Sample2.csv.bak", 0},
      {"x_Sample2.txt", 0},
      {"x_Leaf A.csv", 0},
      {"x_Sample 5.csv", 0},
      {"DataList.csv", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SampleNumberOfFileName(c.file), c.number) << c.file;
}

TEST(SampleNumbering, FirstFreeNumberOfTheFolder) {
  TempFolder temp;
  EXPECT_EQ(testing::FreshSampleNumber(temp.path() / "missing"), 1);
  EXPECT_EQ(testing::FreshSampleNumber(temp.path()), 1);
  Touch(temp.path() / "20240101000000_Sample1.csv");
  Touch(temp.path() / "20240102000000_Sample3.csv");
  Touch(temp.path() / "DataList.csv");
  EXPECT_EQ(testing::FreshSampleNumber(temp.path()), 2);
  Touch(temp.path() / "20240103000000_sample2.CSV");
  EXPECT_EQ(testing::FreshSampleNumber(temp.path()), 4);
  Touch(temp.path() / "20240104000000_Sample1000000.csv");  // a far number leaves the gap
  EXPECT_EQ(testing::FreshSampleNumber(temp.path()), 4);
  std::filesystem::remove(temp.path() / "20240101000000_Sample1.csv");
  EXPECT_EQ(testing::FreshSampleNumber(temp.path()), 1);
}

TEST(DataList, OneNamePerLineInCodePage932WithCrLf) {
  std::string cp932;
  ASSERT_TRUE(Utf8ToCp932("b_試料.csv", cp932));
  std::string bytes;
  ASSERT_TRUE(FormatDataList({"a_Sample1.csv", "b_試料.csv"}, bytes));
  EXPECT_EQ(bytes, "a_Sample1.csv\r\n" + cp932 + "\r\n");
  ASSERT_TRUE(FormatDataList({}, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(FormatDataList({"a_😀.csv"}, bytes));
}

TEST(StartUpLoaders, NoDataBaseFolderIsCreatedWithoutAnIndex) {
  TempFolder temp;
  SampleLibrary lists(temp.path());
  lists.Load();
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "DataBase"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "DataBase" / "DataList.csv"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "BackUp"));
  EXPECT_EQ(lists.rowCount(), 0u);
}

TEST(StartUpLoaders, IndexOrderWinsAndUnlistedOrMissingFilesAreLeftOut) {
  TempFolder temp;
  std::filesystem::path db = temp.path() / "DataBase";
  std::vector<SampleRecord> stored = {MakeSample("Sample1", "2024/01/01 00:00:01"),
                                      MakeSample("Sample2", "2024/01/01 00:00:02"),
                                      MakeSample("試料", "2024/01/01 00:00:03"),
                                      MakeSample("Sample9", "2024/01/01 00:00:09")};
  for (const SampleRecord& s : stored) ASSERT_EQ(WriteSampleFile(s, db), 0);
  std::filesystem::remove(db / SampleFileName(stored[1]));  // deleted by hand
  std::filesystem::create_directory(db / "folder.csv");
  // Index: third first, a missing file, a folder, a file outside the folder, an empty line;
  // Sample9 is not listed.
  testing::WriteBytes(temp.path() / "outside.csv", "x");
  std::vector<std::string> index = {SampleFileName(stored[2]), SampleFileName(stored[1]), "folder.csv",
                                    "../outside.csv", SampleFileName(stored[0]), ""};
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, index), 0);
  std::string before = ReadBytes(db / "DataList.csv");

  SampleLibrary lists(temp.path());
  lists.Load();

  ASSERT_EQ(lists.files(SampleFolder::DataBase), (std::vector<std::string>{SampleFileName(stored[2]), SampleFileName(stored[0])}));
  ASSERT_EQ(lists.rowCount(), 2u);
  EXPECT_EQ(lists.SampleAt(0)->name, "試料");
  EXPECT_EQ(lists.SampleAt(1)->name, "Sample1");
  EXPECT_EQ(lists.SampleAt(1)->joinedWavelength.size(), stored[0].joinedWavelength.size());
  EXPECT_EQ(lists.LabelAt(0).name, "試料");
  EXPECT_EQ(lists.LabelAt(1).dateTime, "2024/01/01 00:00:01");
  EXPECT_FALSE(lists.IsChecked(0));
  EXPECT_EQ(ReadBytes(db / "DataList.csv"), before);  // loading never rewrites the index
  EXPECT_EQ(testing::FreshSampleNumber(db), 2);                // unlisted Sample9 still holds its number
}

TEST(StartUpLoaders, AFileThatVanishesBeforeLoadingKeepsAnEmptyEntry) {
  TempFolder temp;
  std::filesystem::path db = temp.path() / "DataBase";
  SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, db), 0);
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, {SampleFileName(s)}), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  std::filesystem::remove(db / SampleFileName(s));
  ASSERT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(lists.LabelAt(0).name, "");
  EXPECT_EQ(*lists.SampleAt(0), SampleRecord{});
}

TEST(StartUpLoaders, BackUpNamesStayOutOfTheSampleList) {
  TempFolder temp;
  SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, temp.path() / "BackUp"), 0);
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::BackUp, {SampleFileName(s), "gone.csv"}), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  EXPECT_EQ(lists.files(SampleFolder::BackUp), std::vector<std::string>{SampleFileName(s)});
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
}

// Lines a hand-edited or damaged index may hold: none may name anything but a plain file of
// the folder, and none may make the loaders read, keep or later remove anything else.
TEST(StartUpLoaders, HostileIndexLinesNameNothingOutsideTheFolderAndNoFileTwice) {
  TempFolder temp;
  const std::filesystem::path db = temp.path() / "DataBase";
  const SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, db), 0);
  const std::string file = SampleFileName(s);
  Touch(temp.path() / "outside.csv");
  Touch(db / "\xEF\xBF\xBD.csv");  // what a byte that is not code page 932 would decode to
  const std::string lines[] = {
      "../outside.csv",
      (temp.path() / "outside.csv").string(),
      std::string("DataList.csv\0.csv", 17),  // the system would see "DataList.csv"
      "DataList.csv",
      "\x81.csv",                              // a lead byte without its trail byte
      std::string(100000, ','),                 // longer than any file name
      file,
      file,  // a second time: a delete of one entry would take the other's file
      std::string(file) + std::string(1, '\0'),
  };
  std::string index;
  for (const std::string& line : lines) index += line + "\r\n";
  testing::WriteBytes(db / "DataList.csv", index);

  SampleLibrary lists(temp.path());
  lists.Load();
  EXPECT_EQ(lists.files(SampleFolder::DataBase), std::vector<std::string>{file});
  ASSERT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(lists.SampleAt(0)->name, s.name);
}

// A name that is stored is found again by the next start, also with characters that have
// more than one look-alike in code page 932.
TEST(StartUpLoaders, AStoredNameSurvivesARestart) {
  TempFolder temp;
  std::vector<std::string> files;
  int second = 0;
  for (const char* name : {"葉～B", "試料－１", "∥―￢", "ｶﾀｶﾅ", "①Ⅲ㈱"}) {
    SampleRecord s = MakeSample(name, "2024/05/01 09:08:0" + std::to_string(second++));
    ASSERT_EQ(WriteSampleFile(s, temp.path() / "DataBase"), 0) << name;
    files.push_back(SampleFileName(s));
  }
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, files), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  EXPECT_EQ(lists.files(SampleFolder::DataBase), files);
}

TEST(StartUpLoaders, AnOversizedSampleFileKeepsItsEntryAndIsNamed) {
  TempFolder temp;
  const std::filesystem::path db = temp.path() / "DataBase";
  const SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, db), 0);
  const std::string file = SampleFileName(s);
  std::string bytes = ReadBytes(db / file);
  bytes.resize(kMaxSampleFileBytes + 1, '\n');
  testing::WriteBytes(db / file, bytes);
  ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, {file}), 0);
  SampleLibrary lists(temp.path());
  lists.Load();
  ASSERT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(lists.LabelAt(0).name, "");
  EXPECT_EQ(*lists.SampleAt(0), SampleRecord{});
  EXPECT_EQ(ReadBytes(db / file).size(), kMaxSampleFileBytes + 1);  // kept as it is
}

}  // namespace
}  // namespace orvane
