// Refreshing the set-up after the connection sequence wrote the wavelength files.
#include "spectral/spectral_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/text_io.h"
#include "spectral/spectral.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

void WriteVis(const std::filesystem::path& folder, const std::string& text) {
  std::filesystem::create_directories(folder / "nm");
  // A failed ASSERT leaves just this helper, not the test that called it, which is why the helper
  // returns void.
  ASSERT_EQ(WriteFileAtomic(folder / "nm" / "vis.nm", text), 0);
}
void WriteNir(const std::filesystem::path& folder, const std::string& text) {
  std::filesystem::create_directories(folder / "nm");
  ASSERT_EQ(WriteFileAtomic(folder / "nm" / "nir.nm", text), 0);
}

// Works on a copy of the default table, so one pixel can be moved without affecting other tests.
PixelFloats DefaultVisWith(int pixel, float nm) {
  PixelFloats vis = DefaultVisWavelengths();
  vis[pixel] = nm;
  return vis;
}

// Looks up the pixel that band 0 uses with the default VIS table. Fixtures move the wavelength of
// this pixel because a change there can reach the band values taken from the file.
int Band0Pixel() {
  const PixelFloats& vis = DefaultVisWavelengths();
  return BandPixelsFor(std::vector<double>(vis.begin(), vis.end()))[0];
}

struct Fixture {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
};

// Each entry leaves the wavelength folder in another state, from absent or partial files to
// unreadable content. The test compares two ways of reading the same state, so an entry needs no
// expected values of its own.
const Fixture kFixtures[] = {
    {"no files", [](const auto&) {}},
    {"default tables written",
     [](const auto& f) {
       WriteWavelengthFile(f, kNirChannelName, "SN-0042", DefaultNirWavelengths());
       WriteWavelengthFile(f, kVisChannelName, "SN-0042", DefaultVisWavelengths());
     }},
    {"VIS only", [](const auto& f) { WriteWavelengthFile(f, kVisChannelName, "id", DefaultVisWavelengths()); }},
    {"NIR only", [](const auto& f) { WriteWavelengthFile(f, kNirChannelName, "id", DefaultNirWavelengths()); }},
    {"band 0 at 401 nm",
     [](const auto& f) { WriteWavelengthFile(f, kVisChannelName, "id", DefaultVisWith(Band0Pixel(), 401.0f)); }},
    {"band 0 at 760 nm",
     [](const auto& f) { WriteWavelengthFile(f, kVisChannelName, "id", DefaultVisWith(Band0Pixel(), 760.0f)); }},
    {"band 0 at 300 nm",
     [](const auto& f) { WriteWavelengthFile(f, kVisChannelName, "id", DefaultVisWith(Band0Pixel(), 300.0f)); }},
    {"non-finite values",
     [](const auto& f) {
       PixelFloats vis = DefaultVisWavelengths();
       vis[0] = std::nanf("");
       vis[1] = -INFINITY;
       vis[Band0Pixel()] = std::nanf("");
       WriteWavelengthFile(f, kVisChannelName, "id", vis);
     }},
    {"long, short and non-numeric files",
     [](const auto& f) {
       // Holds 300 values, 400.5 to 699.5, which is more than the 256 pixels of a table.
       std::string longFile = "id\r\n";
       for (int i = 0; i < 300; ++i) longFile += FormatC("%d.5\r\n", 400 + i);
       WriteVis(f, longFile);
       WriteNir(f, "id\r\n  650.25\r\nabc\r\n");
     }},
    {"one value", [](const auto& f) { WriteVis(f, "id\r\n401.0\r\n"); }},
    {"identity line only", [](const auto& f) { WriteVis(f, "id\r\n"); }},
    {"empty files",
     [](const auto& f) {
       WriteVis(f, "");
       WriteNir(f, "");
     }},
    {"VIS is a folder", [](const auto& f) { std::filesystem::create_directories(f / "nm" / "vis.nm"); }},
};

void ExpectSame(const SpectralSetup& got, const SpectralSetup& want) {
  // Compares bytes, not values: a NaN never equals itself, so == would reject two identical tables
  // that hold one. The band tables below are compared this way too, as a fixture writes NaN at
  // band 0's pixel.
  EXPECT_EQ(0, std::memcmp(got.nirWavelengths.data(), want.nirWavelengths.data(), sizeof(PixelFloats)));
  EXPECT_EQ(0, std::memcmp(got.visWavelengths.data(), want.visWavelengths.data(), sizeof(PixelFloats)));
  EXPECT_EQ(got.visJoinIndex, want.visJoinIndex);
  EXPECT_EQ(got.nirJoinIndex, want.nirJoinIndex);
  EXPECT_EQ(got.visFileValues.size(), want.visFileValues.size());
  EXPECT_EQ(got.bandPixel, want.bandPixel);
  EXPECT_EQ(0, std::memcmp(&got.bandTables, &want.bandTables, sizeof(BandTables)));
}

// The calibrated tables are taken as given, the band pixels and tables from the VIS file as it
// stands (as a fresh load reads it), even when writing the calibrated tables failed.
TEST(SpectralSetup, CalibratedTakesTheTablesGivenAndTheBandsOfTheFileAsWritten) {
  // Band 0's pixel sits at 401 nm here, while the fixtures mostly put it elsewhere or write no VIS
  // file. Bands taken from this table instead of the file could then show up as a difference.
  PixelFloats nir = DefaultNirWavelengths(), vis = DefaultVisWith(Band0Pixel(), 401.0f);
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    TempFolder folder;
    fixture.write(folder.path());
    // The expected set-up starts as a plain load, which supplies the band pixels, the band tables
    // and the count of file values. Only the wavelengths and the join indices that follow from
    // them are then replaced.
    SpectralSetup want = LoadSpectralSetup(folder.path());
    want.nirWavelengths = nir;
    want.visWavelengths = vis;
    // Has to follow the new tables, since the indices loaded above belong to the wavelengths of
    // the files.
    ChooseJoinIndices(nir, vis, want.visJoinIndex, want.nirJoinIndex);

    ExpectSame(CalibratedSpectralSetup(folder.path(), nir, vis), want);
  }
}

// A reader keeps the whole set-up it took; a replacement is seen by the next reader only.
TEST(SharedSpectralSetup, ReplacementLeavesASetUpInUseAsItWas) {
  TempFolder folder;
  SharedSpectralSetup shared;
  shared.Replace(LoadSpectralSetup(folder.path()));
  // The shared pointer keeps the old set-up alive after Replace.
  const std::shared_ptr<const SpectralSetup> inUse = shared.get();
  // A separate copy is needed: comparing the object in use with itself would hide a change made in
  // place.
  const SpectralSetup before = *inUse;

  const PixelFloats vis = DefaultVisWith(Band0Pixel(), 401.0f);
  shared.Replace(CalibratedSpectralSetup(folder.path(), DefaultNirWavelengths(), vis));
  ExpectSame(*inUse, before);
  EXPECT_EQ(shared.get()->visWavelengths, vis);
}

}  // namespace
}  // namespace orvane
