/*
 * Runs StoreSample on a temporary folder and compares its result with the files on disk, the
 * library's lists and what the observer was told. Records from Received go through the fixture's
 * Store, which supplies the library, the spectral setup and a clock the tests can set. A DataBase
 * store takes the clock's time and adds a row to the library; a BackUp store keeps the record's
 * own time and has row -1. Numbering follows the files in each folder, so the order of stores and
 * removals within a test matters.
 */
#include "store/store_sample.h"

#include <gtest/gtest.h>

#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/wavelength_tables.h"
#include "store/sample_file.h"
#include "tests/common/library_observer.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::ReadBytes;
using testing::ReadLines;

// A record as the decoder hands it over: signals, references, joined spectrum, conditions.
SampleRecord Received(const std::string& dateTime = "2023/02/03 04:05:06") {
  // Name, mode text, wavelengths, pixel reflectances, band values and colour are not copied from
  // the full record, so whatever the tests find in those fields was filled in by StoreSample.
  SampleRecord full = testing::MakeSample("", dateTime);
  SampleRecord r;
  r.dateTime = dateTime;
  r.temperature = 21.5f;
  r.humidity = 40.25f;
  for (ChannelData* c : {&r.nir, &r.vis}) {
    // The pointer tells which channel is being filled, so nir and vis each copy from their own
    // counterpart.
    const ChannelData& from = c == &r.nir ? full.nir : full.vis;
    c->signal = from.signal;
    c->white = from.white;
    c->dark = from.dark;
  }
  r.visJoinIndex = full.visJoinIndex;
  r.nirJoinIndex = full.nirJoinIndex;
  r.joinedWavelength = full.joinedWavelength;
  r.joinedReflectance = full.joinedReflectance;
  return r;
}

// Members are built in this order: temp comes first because setup and lists use its path, and
// observer needs lists. Destruction runs in reverse, so the folder object outlives the others.
struct StoreFixture : ::testing::Test {
  TempFolder temp;
  SpectralSetup setup = LoadSpectralSetup(temp.path());  // no wavelength files: the defaults
  SampleLibrary lists{temp.path()};
  testing::RecordingLibraryObserver observer{lists};
  std::string clock = "2024/05/01 09:08:07";

  StoredSample Store(const SampleRecord& incoming, SampleFolder folder) {
    // The lambda reads clock when it is called, so a test can change the time between two stores.
    return StoreSample(incoming, folder, setup, lists, [this] { return clock; });
  }

  std::filesystem::path DataBase() const { return temp.path() / "DataBase"; }
  std::filesystem::path BackUp() const { return temp.path() / "BackUp"; }
};

TEST_F(StoreFixture, FirstSampleIsCompletedNamedWrittenIndexedAndShown) {
  SampleRecord in = Received();
  const StoredSample stored = Store(in, SampleFolder::DataBase);
  ASSERT_TRUE(stored.stored());
  const SampleRecord& current = *stored.record;

  EXPECT_EQ(current.name, "Sample1");
  EXPECT_EQ(current.dateTime, "2024/05/01 09:08:07");  // the PC's time, not the instrument's
  EXPECT_EQ(current.modeText, "通常モード");
  EXPECT_EQ(current.temperature, 21.5f);
  EXPECT_EQ(current.vis.wavelength, DefaultVisWavelengths());
  EXPECT_EQ(current.nir.signal, in.nir.signal);
  // With the ramps of MakeSample this is (20370 - 1010) / (40110 - 1010) = 19360 / 39100, about
  // 0.495.
  EXPECT_FLOAT_EQ(current.vis.reflectance[10],
                  static_cast<float>(in.vis.signal[10] - in.vis.dark[10]) / static_cast<float>(in.vis.white[10] - in.vis.dark[10]));
  const PixelFloats& defaults = DefaultVisWavelengths();
  EXPECT_EQ(current.bandPixel, BandPixelsFor(std::vector<double>(defaults.begin(), defaults.end())));
  EXPECT_NE(current.bandWhite[0], 0.0f);
  EXPECT_EQ(current.joinedWavelength, in.joinedWavelength);
  // Colour is computed again on a copy from the stored record with the default tables. The check
  // that L* is above zero rules out a match between two values that were never computed.
  SampleRecord colour = current;
  ComputeColourOwn(colour, DefaultBandTables());
  EXPECT_EQ(colour.lStar, current.lStar);
  EXPECT_GT(current.lStar, 0.0f);

  // The file name is the date-time without its separators, an underscore and the sample name.
  const std::string file = "20240501090807_Sample1.csv";
  EXPECT_EQ(stored.folder, SampleFolder::DataBase);
  EXPECT_EQ(stored.file, file);
  EXPECT_EQ(stored.row, 0);
  EXPECT_EQ(ReadBytes(DataBase() / "DataList.csv"), file + "\r\n");
  std::vector<std::string> lines = ReadLines(DataBase() / file);
  // Fatal on purpose of the indexing below: a file that could not be read gives no lines at all.
  ASSERT_GT(lines.size(), 275u);
  EXPECT_EQ(lines[4], "通常モード");
  EXPECT_EQ(lines[5], "Sample1");

  ASSERT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(*lists.SampleAt(0), current);
  EXPECT_EQ(lists.files(SampleFolder::DataBase), std::vector<std::string>{file});
  EXPECT_FALSE(lists.IsChecked(0));
  EXPECT_EQ(lists.LabelAt(0).name, "Sample1");
  EXPECT_EQ(lists.LabelAt(0).dateTime, "2024/05/01 09:08:07");
  EXPECT_EQ(observer.storedRow, 0);
  EXPECT_EQ(observer.stores, 1);
}

TEST_F(StoreFixture, SamplesOfOneSecondGetTheirOwnNumbersAndFreedNumbersAreReused) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Store(Received(), SampleFolder::DataBase).stored());
  EXPECT_EQ(lists.files(SampleFolder::DataBase), (std::vector<std::string>{"20240501090807_Sample1.csv", "20240501090807_Sample2.csv",
                                                            "20240501090807_Sample3.csv"}));
  EXPECT_EQ(ReadLines(DataBase() / "DataList.csv").size(), 3u);
  EXPECT_EQ(observer.storedRow, 2);

  // Only the file goes; the library and DataList.csv still name it. Number 2 is therefore free
  // again while three rows remain, so the new sample is Sample2 at row 3. The later clock keeps
  // its file name distinct from the stale entry.
  std::filesystem::remove(DataBase() / "20240501090807_Sample2.csv");
  clock = "2024/05/01 10:00:00";
  const StoredSample reused = Store(Received(), SampleFolder::DataBase);
  ASSERT_TRUE(reused.stored());
  EXPECT_EQ(reused.record->name, "Sample2");
  EXPECT_EQ(reused.row, 3);
  EXPECT_EQ(lists.files(SampleFolder::DataBase).back(), "20240501100000_Sample2.csv");
}

TEST_F(StoreFixture, BackUpKeepsInstrumentTimesAndItsOwnNumberingOutsideTheList) {
  ASSERT_TRUE(Store(Received(), SampleFolder::DataBase).stored());  // DataBase Sample1
  const std::vector<std::string> times = {"2023/01/01 01:00:00", "2023/01/02 02:00:00", "2023/01/03 03:00:00"};
  StoredSample last;
  // The assignment keeps the third store's result for the checks below. The clock still says 2024,
  // so the 2023 file names can only come from the records.
  for (const std::string& t : times) ASSERT_TRUE((last = Store(Received(t), SampleFolder::BackUp)).stored());

  EXPECT_EQ(lists.files(SampleFolder::BackUp), (std::vector<std::string>{"20230101010000_Sample1.csv", "20230102020000_Sample2.csv",
                                                          "20230103030000_Sample3.csv"}));
  EXPECT_EQ(ReadLines(BackUp() / "DataList.csv"),
            (std::vector<std::string>{"20230101010000_Sample1.csv", "20230102020000_Sample2.csv",
                                      "20230103030000_Sample3.csv"}));
  EXPECT_EQ(ReadLines(BackUp() / "20230103030000_Sample3.csv")[0], "2023/01/03 03:00:00");
  EXPECT_EQ(last.folder, SampleFolder::BackUp);
  EXPECT_EQ(last.file, "20230103030000_Sample3.csv");
  EXPECT_EQ(last.row, -1);
  EXPECT_EQ(last.record->dateTime, "2023/01/03 03:00:00");
  EXPECT_EQ(lists.rowCount(), 1u);
  // The DataBase store reported row 0 earlier, so -1 shows that the observer also hears of BackUp
  // stores, which makes 1 + 3 = 4 in all.
  EXPECT_EQ(observer.storedRow, -1);
  EXPECT_EQ(observer.stores, 4);
}

TEST_F(StoreFixture, AFailedSampleFileIsReportedAndNothingNamesIt) {
  // DataBase is a plain file, so neither the sample file nor the index can be written
  // (this also holds when the tests run as root).
  testing::WriteBytes(DataBase(), "not a folder");
  const StoredSample failed = Store(Received(), SampleFolder::DataBase);
  EXPECT_FALSE(failed.stored());
  // Only a non-zero error is required, so the test does not depend on which error the system gives
  // for a path that is not a folder.
  EXPECT_NE(failed.error, 0);
  EXPECT_EQ(failed.row, -1);
  EXPECT_EQ(lists.rowCount(), 0u);
  EXPECT_EQ(observer.stores, 0);
  // The plain file must survive unchanged: a failed store does not replace it with a folder.
  EXPECT_EQ(ReadBytes(DataBase()), "not a folder");
}

}  // namespace
}  // namespace orvane
