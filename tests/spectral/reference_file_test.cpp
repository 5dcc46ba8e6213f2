/*
 * Reference files and the stored paths to them are written into a temporary folder and read back.
 * A reference file has four heading lines and then 256 lines of "NIR,VIS" integers, in code page
 * 932. The tests cover the exact text, failed writes, malformed or missing files, and paths with
 * Japanese names. Each test gets its own folder, so no file carries over to the next.
 */
#include "spectral/reference_file.h"

#include <gtest/gtest.h>

#include "foundation/text_io.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// The two arrays differ at every pixel, so swapped columns cannot go unnoticed. Pixel 0 gives
// 40000 and -1, the first data line expected below.
struct ReferenceFiles : ::testing::Test {
  ReferenceFiles() {
    for (int i = 0; i < PixelCount; ++i) {
      nir[i] = 40000 + i;
      vis[i] = i % 7 == 0 ? -(i + 1) : 30000 - i;  // negative dark-like values among them
    }
  }
  // The bytes are converted to UTF-8 so that they can be compared with the Japanese literals in
  // this source. Lines are copied into strings because the views point into a local text that ends
  // with the function.
  std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes));
    std::string text = Cp932ToUtf8(bytes);
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
    return lines;
  }
  TempFolder folder;
  PixelInts nir{}, vis{};
};

TEST_F(ReferenceFiles, WritesTheHeaderLinesAndReadsBackTheSameIntegers) {
  std::filesystem::path white = folder.path() / "white.csv";
  ASSERT_EQ(WriteReferenceFile(white, "2024/05/06 07:08:09", 23.456f, 45.0f, "NIR_White,VIS_White\n",
                               nir, vis), 0);
  std::vector<std::string> lines = Lines(white);
  // Four heading lines and 256 pixel lines.
  ASSERT_EQ(lines.size(), 260u);
  EXPECT_EQ(lines[0], "2024/05/06 07:08:09");
  EXPECT_EQ(lines[1], "温度（℃）,23.46");
  EXPECT_EQ(lines[2], "湿度（％）,45.00");
  EXPECT_EQ(lines[3], "NIR_White,VIS_White");
  EXPECT_EQ(lines[4], "40000,-1");

  CustomReference reference = LoadCustomReference(white, folder.path() / "none.csv");
  EXPECT_EQ(reference.nirWhite, nir);
  EXPECT_EQ(reference.visWhite, vis);
  EXPECT_EQ(reference.nirDark, PixelInts{});  // no dark file chosen
  EXPECT_EQ(reference.visDark, PixelInts{});
}

TEST_F(ReferenceFiles, AFailedWriteKeepsThePreviousReference) {
  std::filesystem::path dark = folder.path() / "dark.csv";
  ASSERT_EQ(WriteReferenceFile(dark, "2024/05/06 07:08:09", 20, 50, kDarkReferenceHeader, nir, vis), 0);
  // A date-time text without a code page 932 form cannot be written.
  EXPECT_NE(WriteReferenceFile(dark, "2024/05/06 😀", 20, 50, kDarkReferenceHeader, vis, nir), 0);
  EXPECT_EQ(Lines(dark)[0], "2024/05/06 07:08:09");
  EXPECT_EQ(LoadCustomReference(folder.path() / "x.csv", dark).nirDark, nir);
}

TEST_F(ReferenceFiles, ShortOrForeignFilesReadWhatTheirLinesStartWith) {
  std::filesystem::path path = folder.path() / "odd.csv";
  // The first four lines are skipped whatever they hold. In " -5x,+7" the leading blank is passed
  // over, signs are accepted and the x ends the number; text without leading digits gives 0.
  ASSERT_EQ(WriteFileAtomic(path, "a\r\nb\r\nc\r\nd\r\n12,34\r\n\r\n -5x,+7\r\n99\r\nfoo,bar\r\n"), 0);
  PixelInts n, v;
  // Starting from 1 proves that the zeros below, including those past the last line, are written
  // by the read.
  n.fill(1);
  v.fill(1);
  EXPECT_EQ(ReadReferenceFile(path, n, v), 0);
  EXPECT_EQ(n[0], 12);
  EXPECT_EQ(v[0], 34);
  EXPECT_EQ(n[1], 0);  // empty line
  EXPECT_EQ(n[2], -5);
  EXPECT_EQ(v[2], 7);
  EXPECT_EQ(n[3], 99);
  EXPECT_EQ(v[3], 0);  // no comma
  EXPECT_EQ(n[4], 0);
  EXPECT_EQ(n[255], 0);  // beyond the file
  EXPECT_NE(ReadReferenceFile(folder.path() / "missing.csv", n, v), 0);
}

TEST_F(ReferenceFiles, PathsRoundTripThroughTheIniIncludingJapanese) {
  EXPECT_EQ(ReadReferencePaths(folder.path()).white, "");
  std::string white = (folder.path() / "基準" / "白板 リファレンス.csv").string();
  std::string dark = (folder.path() / "ダーク.csv").string();
  // Saving succeeds although neither file nor the white file's folder exists yet: the paths are
  // stored as text, and existence is a separate question for ReferenceFilesExist.
  ASSERT_EQ(SaveReferencePaths(folder.path(), white, dark), 0);
  ReferencePaths paths = ReadReferencePaths(folder.path());
  EXPECT_EQ(paths.white, white);
  EXPECT_EQ(paths.dark, dark);
  EXPECT_FALSE(ReferenceFilesExist(paths));

  std::filesystem::create_directories(folder.path() / "基準");
  ASSERT_EQ(WriteReferenceFile(white, "t", 0, 0, kWhiteReferenceHeader, nir, vis), 0);
  EXPECT_FALSE(ReferenceFilesExist(paths));  // only the white file exists
  ASSERT_EQ(WriteReferenceFile(dark, "t", 0, 0, kDarkReferenceHeader, vis, nir), 0);
  EXPECT_TRUE(ReferenceFilesExist(paths));

  // Empty paths must replace the stored ones. Both files are still on disk here, so the final
  // false comes from the paths alone.
  ASSERT_EQ(SaveReferencePaths(folder.path(), "", ""), 0);  // reset
  paths = ReadReferencePaths(folder.path());
  EXPECT_EQ(paths.white, "");
  EXPECT_EQ(paths.dark, "");
  EXPECT_FALSE(ReferenceFilesExist(paths));
}

}  // namespace
}  // namespace orvane
