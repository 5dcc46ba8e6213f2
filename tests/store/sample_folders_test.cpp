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
  EXPECT_EQ(NextSampleNumber(temp.path() / "missing"), 1);
  EXPECT_EQ(NextSampleNumber(temp.path()), 1);
  Touch(temp.path() / "20240101000000_Sample1.csv");
  Touch(temp.path() / "20240102000000_Sample3.csv");
  Touch(temp.path() / "DataList.csv");
  EXPECT_EQ(NextSampleNumber(temp.path()), 2);
  Touch(temp.path() / "20240103000000_sample2.CSV");
  EXPECT_EQ(NextSampleNumber(temp.path()), 4);
  Touch(temp.path() / "20240104000000_Sample1000000.csv");  // a far number leaves the gap
  EXPECT_EQ(NextSampleNumber(temp.path()), 4);
  std::filesystem::remove(temp.path() / "20240101000000_Sample1.csv");
  EXPECT_EQ(NextSampleNumber(temp.path()), 1);
}

TEST(DataList, OneNamePerLineInCodePage932WithCrLf) {
  TempFolder temp;
  ASSERT_EQ(WriteDataList(temp.path(), kBackUpFolder, {"a_Sample1.csv", "b_試料.csv"}), 0);
  std::string cp932;
  ASSERT_TRUE(Utf8ToCp932("b_試料.csv", cp932));
  EXPECT_EQ(ReadBytes(temp.path() / "BackUp" / "DataList.csv"), "a_Sample1.csv\r\n" + cp932 + "\r\n");
  ASSERT_EQ(WriteDataList(temp.path(), kBackUpFolder, {}), 0);
  EXPECT_EQ(ReadBytes(temp.path() / "BackUp" / "DataList.csv"), "");
  // In place only: a missing folder is not created.
  EXPECT_NE(RewriteDataListInPlace(temp.path() / "none", {}), 0);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "none"));
}

TEST(StartUpLoaders, NoDataBaseFolderIsCreatedWithoutAnIndex) {
  TempFolder temp;
  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);
  LoadBackUpNames(temp.path(), lists);
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "DataBase"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "DataBase" / "DataList.csv"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "BackUp"));
  EXPECT_TRUE(lists.dataBaseFiles.empty());
  EXPECT_TRUE(lists.checked.empty());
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
  ASSERT_EQ(WriteDataList(temp.path(), kDataBaseFolder, index), 0);
  std::string before = ReadBytes(db / "DataList.csv");

  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);

  ASSERT_EQ(lists.dataBaseFiles, (std::vector<std::string>{SampleFileName(stored[2]), SampleFileName(stored[0])}));
  ASSERT_EQ(lists.dataBaseFiles.size(), 2u);
  EXPECT_EQ(SampleAt(lists, 0)->name, "試料");
  EXPECT_EQ(SampleAt(lists, 1)->name, "Sample1");
  EXPECT_EQ(SampleAt(lists, 1)->joinedWavelength.size(), stored[0].joinedWavelength.size());
  ASSERT_EQ(lists.checked.size(), 2u);
  EXPECT_EQ(LabelAt(lists, 0).name, "試料");
  EXPECT_EQ(LabelAt(lists, 1).dateTime, "2024/01/01 00:00:01");
  EXPECT_FALSE(lists.checked[0]);
  EXPECT_EQ(ReadBytes(db / "DataList.csv"), before);  // loading never rewrites the index
  EXPECT_EQ(NextSampleNumber(db), 2);                // unlisted Sample9 still holds its number
}

TEST(StartUpLoaders, AFileThatVanishesBeforeLoadingKeepsAnEmptyEntry) {
  TempFolder temp;
  std::filesystem::path db = temp.path() / "DataBase";
  SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, db), 0);
  ASSERT_EQ(WriteDataList(temp.path(), kDataBaseFolder, {SampleFileName(s)}), 0);
  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);
  std::filesystem::remove(db / SampleFileName(s));
  ASSERT_EQ(lists.dataBaseFiles.size(), 1u);
  EXPECT_EQ(LabelAt(lists, 0).name, "");
  EXPECT_EQ(*SampleAt(lists, 0), SampleRecord{});
}

TEST(StartUpLoaders, BackUpNamesStayOutOfTheSampleList) {
  TempFolder temp;
  SampleRecord s = MakeSample();
  ASSERT_EQ(WriteSampleFile(s, temp.path() / "BackUp"), 0);
  ASSERT_EQ(WriteDataList(temp.path(), kBackUpFolder, {SampleFileName(s), "gone.csv"}), 0);
  SampleLists lists;
  LoadBackUpNames(temp.path(), lists);
  EXPECT_EQ(lists.backUpFiles, std::vector<std::string>{SampleFileName(s)});
  EXPECT_TRUE(lists.dataBaseFiles.empty());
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

  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);
  EXPECT_EQ(lists.dataBaseFiles, std::vector<std::string>{file});
  ASSERT_EQ(lists.dataBaseFiles.size(), 1u);
  EXPECT_EQ(SampleAt(lists, 0)->name, s.name);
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
  ASSERT_EQ(WriteDataList(temp.path(), kDataBaseFolder, files), 0);
  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);
  EXPECT_EQ(lists.dataBaseFiles, files);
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
  ASSERT_EQ(WriteDataList(temp.path(), kDataBaseFolder, {file}), 0);
  SampleLists lists;
  LoadDataBaseNames(temp.path(), lists);
  ASSERT_EQ(lists.dataBaseFiles.size(), 1u);
  EXPECT_EQ(LabelAt(lists, 0).name, "");
  EXPECT_EQ(*SampleAt(lists, 0), SampleRecord{});
  EXPECT_EQ(ReadBytes(db / file).size(), kMaxSampleFileBytes + 1);  // kept as it is
}

}  // namespace
}  // namespace orvane
