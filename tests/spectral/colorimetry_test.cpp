#include "spectral/colorimetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/text_io.h"
#include "spectral/cie_tables.h"
#include "spectral/reflectance.h"
#include "spectral/spectral_setup.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// The colour line as shown and stored: X, Y, Z "%.4f", L*, a*, b* "%.2f", R, G, B "%d".
std::string ColourText(const ColourValues& c) {
  return FormatC("%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%d,%d,%d", double{c.xyz.x}, double{c.xyz.y},
                 double{c.xyz.z}, double{c.lab.l}, double{c.lab.a}, double{c.lab.b}, c.rgb.r,
                 c.rgb.g, c.rgb.b);
}

BandFloats AllBands(float value) {
  BandFloats b;
  b.fill(value);
  return b;
}

TEST(CieTables, HoldThePublishedValues) {
  EXPECT_EQ(kObserver10Fine[1].x, 0.0191097f);  // 400 nm
  EXPECT_EQ(kObserver10Fine[2].x, 0.0434f);     // 405 nm
  EXPECT_EQ(kD65Fine[1], 82.7549f);
  EXPECT_EQ(kD65Fine[2], 87.1204f);
  EXPECT_EQ(kD65Fine[33], 100.0f);  // 560 nm
  const BandTables& d = DefaultBandTables();
  EXPECT_EQ(d.xBar[0], 0.0191097f);
  EXPECT_EQ(d.illuminant[16], 100.0f);
  EXPECT_EQ(d.whiteStandard[0], 89.7f);
  EXPECT_EQ(d.whiteStandard[35], 92.8f);
}

TEST(Colour, KnownReflectancesWithTheDefaultTables) {
  struct Case {
    float reflectance;
    const char* text;
  } cases[] = {
      {1.0f, "0.9478,1.0000,1.0735,100.00,-0.05,-0.02,255,255,253"},
      {0.5f, "0.4739,0.5000,0.5368,76.07,-0.04,-0.01,187,188,186"},
      {0.0f, "0.0000,0.0000,0.0000,0.00,0.00,0.00,0,0,0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourText(ColourFromBands(AllBands(c.reflectance), DefaultBandTables())), c.text);
  }
  EXPECT_EQ(BandXyz(AllBands(1.0f), DefaultBandTables()).y, 1.0f);  // exactly, by construction
  BandFloats outside = AllBands(1.0f);
  for (int k = ColourBandCount; k < BandCount; ++k) outside[k] = 5.0f;  // 710..750 nm not summed
  EXPECT_EQ(BandXyz(outside, DefaultBandTables()).x, BandXyz(AllBands(1.0f), DefaultBandTables()).x);
}

TEST(Colour, LabAndRgbBranches) {
  EXPECT_NEAR(XyzToLab(0.0f, 0.008f, 0.0f).l, 7.23f, 0.005f);  // linear branch
  EXPECT_DOUBLE_EQ(SrgbTransfer(0.0031308), 12.92 * 0.0031308);
  EXPECT_GT(SrgbTransfer(0.0031309), 12.92 * 0.0031309 - 1e-6);
  struct Case {
    double scaled;
    int byte;
  } cases[] = {{254.5, 255}, {254.49, 254}, {300, 255}, {-3, 0},
               {std::numeric_limits<double>::infinity(), 255},
               {-std::numeric_limits<double>::infinity(), 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(RgbByte(c.scaled), c.byte) << c.scaled;
}

TEST(Colour, EqualWhiteAndDarkGiveNonFiniteValuesAndBlackRgb) {
  SampleRecord r;
  for (int k = 0; k < BandCount; ++k) {
    r.bandPixel[k] = k;
    r.bandWhite[k] = 1000;
    r.bandDark[k] = 1000;
  }
  ComputeColourOwn(r, DefaultBandTables());
  EXPECT_FALSE(std::isfinite(r.x));
  EXPECT_FALSE(std::isfinite(r.lStar));
  EXPECT_EQ(r.red + r.green + r.blue, 0);
}

TEST(Colour, OwnUsesTheRecordsBandValuesAndCustomTheCustomReference) {
  SampleRecord r;
  r.vis.signal.fill(25000);
  r.vis.white.fill(46000);
  r.vis.dark.fill(0);
  TempFolder folder;  // no VIS wavelength file: default tables
  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  ComputeBandValues(r, setup.bandPixel, DefaultBandTables());
  ComputeColourOwn(r, setup.bandTables);
  ColourValues expected = ColourFromBands(r.bandReflectance, DefaultBandTables());
  EXPECT_EQ(r.y, expected.xyz.y);
  EXPECT_EQ(r.blue, expected.rgb.b);

  CustomReference custom;
  custom.visWhite.fill(25000);
  custom.visDark.fill(0);
  ComputeColourCustom(r, custom, setup.bandTables);
  BandFloats bands = CustomBandReflectance(r, custom, DefaultBandTables());
  EXPECT_NEAR(bands[16], 0.928f, 1e-6f);  // 560 nm: white plate of 92.8 %
  EXPECT_EQ(r.y, ColourFromBands(bands, DefaultBandTables()).xyz.y);
}

struct BandTablesFromFile : ::testing::Test {
  // The default table with band 0's pixel moved to the given wavelength (the band pixels of
  // the default table), as read back from a VIS wavelength file.
  BandTables TablesWithBand0At(float nm) {
    PixelFloats vis = DefaultVisWavelengths();
    BandInts pixels = BandPixelsFor(std::vector<double>(vis.begin(), vis.end()));
    vis[pixels[0]] = nm;
    EXPECT_EQ(WriteWavelengthFile(folder.path(), kVisChannelName, "id", vis), 0);
    return BandTablesForWavelengths(LoadSpectralSetup(folder.path()).visFileValues, pixels);
  }
  TempFolder folder;
};

TEST_F(BandTablesFromFile, CorrectsEachTableToTheWavelengthThePixelSees) {
  BandTables t = TablesWithBand0At(401.0f);
  EXPECT_FLOAT_EQ(t.xBar[0], 0.0191097f + 1.0f * (0.0434f - 0.0191097f) / 5);
  EXPECT_FLOAT_EQ(t.illuminant[0], 82.7549f + 1.0f * (87.1204f - 82.7549f) / 5);
  EXPECT_FLOAT_EQ(t.whiteStandard[0], 89.7f + 1.0f * (91.4f - 89.7f) / 10);

  // The default table's own band wavelengths are up to a nanometre off the centres.
  std::vector<double> defaults(DefaultVisWavelengths().begin(), DefaultVisWavelengths().end());
  BandTables corrected = BandTablesForWavelengths(defaults, BandPixelsFor(defaults));
  EXPECT_NE(corrected.yBar, DefaultBandTables().yBar);
}

TEST_F(BandTablesFromFile, WavelengthsOutsideTheFineTables) {
  EXPECT_EQ(TablesWithBand0At(760.0f), DefaultBandTables());  // at or above 755 nm: defaults
  BandTables low = TablesWithBand0At(300.0f);  // below the first fine row: band 0 stays default
  EXPECT_EQ(low.xBar[0], DefaultBandTables().xBar[0]);
  EXPECT_EQ(low.whiteStandard[0], DefaultBandTables().whiteStandard[0]);
  EXPECT_NE(low.xBar[1], DefaultBandTables().xBar[1]);  // the others are still corrected

  // A one-value file: every band takes that pixel, each corrected to 401 nm.
  ASSERT_EQ(WriteFileAtomic(folder.path() / "nm" / "vis.nm", "id\r\n401.0\r\n"), 0);
  const SpectralSetup shortFile = LoadSpectralSetup(folder.path());
  EXPECT_EQ(shortFile.bandPixel, BandInts{});
  EXPECT_NE(shortFile.bandTables.xBar[0], DefaultBandTables().xBar[0]);
  EXPECT_NE(shortFile.bandTables.xBar[1], DefaultBandTables().xBar[1]);

  // A list too short for a band's pixel leaves that band at its defaults.

  BandInts pixels{};
  pixels.fill(200);
  pixels[0] = 0;
  EXPECT_EQ(BandTablesForWavelengths({401.0}, pixels).yBar[1], DefaultBandTables().yBar[1]);
  EXPECT_NE(BandTablesForWavelengths({401.0}, pixels).yBar[0], DefaultBandTables().yBar[0]);
}

}  // namespace
}  // namespace orvane
