#include "spectral/reflectance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "spectral/wavelength_tables.h"

namespace orvane {
namespace {

PixelInts Filled(int32_t value) {
  PixelInts a;
  a.fill(value);
  return a;
}

TEST(PixelReflectance, RatioAndNonFiniteWithoutGuard) {
  // The arguments are signal, white and dark: (30000 - 10000) / (50000 - 10000) = 0.5. A signal
  // below dark stays negative, -5000 / 40000 = -0.125. White equal to dark divides by zero: 0 / 0
  // is NaN and 100 / 0 is infinite.
  EXPECT_FLOAT_EQ(PixelReflectance(30000, 50000, 10000), 0.5f);
  EXPECT_FLOAT_EQ(PixelReflectance(5000, 50000, 10000), -0.125f);
  EXPECT_TRUE(std::isnan(PixelReflectance(100, 100, 100)));
  EXPECT_TRUE(std::isinf(PixelReflectance(200, 100, 100)));
}

TEST(BandValues, WhiteScaledByWhiteStandardAndSignalRaisedToDark) {
  SampleRecord r;
  BandInts pixels{};
  // Band k reads pixel 10 + k, so pixel 10 belongs to band 0 alone and pixel 11 to band 1 alone.
  for (int k = 0; k < BandCount; ++k) pixels[k] = 10 + k;
  r.vis.white = Filled(46000);
  r.vis.dark = Filled(975);
  r.vis.signal = Filled(20000);
  r.vis.signal[10] = 900;  // below dark at band 0's pixel
  BandTables tables = DefaultBandTables();
  // The white standard is a percentage: a measured white of 46000 becomes 46000 / 0.92 = 50000.
  tables.whiteStandard[0] = 92.0f;
  tables.whiteStandard[1] = 92.0f;

  ComputeBandValues(r, pixels, tables);
  EXPECT_EQ(r.bandPixel, pixels);
  EXPECT_EQ(r.bandWhite[0], 50000.0f);
  EXPECT_EQ(r.bandDark[0], 975.0f);
  EXPECT_EQ(r.bandReflectance[0], 0.0f);
  EXPECT_EQ(r.vis.signal[10], 900);  // the record keeps its signal
  EXPECT_FLOAT_EQ(r.bandReflectance[1], (20000.0f - 975) / (50000.0f - 975));

  // Against the custom reference: a zero custom value falls back to the record's band value;
  // the signal is not raised here.
  CustomReference custom;
  custom.visWhite = Filled(0);
  custom.visDark = Filled(1000);
  // A custom white that is not zero is scaled in the same way, 23000 / 0.92 = 25000, while the
  // fallback for band 0 is the record's 50000, which is already scaled.
  custom.visWhite[11] = 23000;
  BandFloats own = CustomBandReflectance(r, custom, tables);
  EXPECT_FLOAT_EQ(own[0], (900.0f - 1000) / (50000.0f - 1000));
  EXPECT_FLOAT_EQ(own[1], (20000.0f - 1000) / (25000.0f - 1000));
}

TEST(BandValues, AnIndexOutsideThePixelsGivesNoValueInsteadOfReadingBeyondTheArray) {
  SampleRecord r;
  BandInts pixels{};
  // 256 is the first index past the last pixel, 255. The -1 further down covers the other end, set
  // in the record because CustomBandReflectance takes its indices from there.
  pixels[3] = 256;
  ComputeBandValues(r, pixels, DefaultBandTables());
  EXPECT_TRUE(std::isnan(r.bandReflectance[3]));
  r.bandPixel[4] = -1;
  EXPECT_TRUE(std::isnan(CustomBandReflectance(r, CustomReference{}, DefaultBandTables())[4]));
}

TEST(JoinIndices, DefaultTablesJoinAbove700WithTheNirPixelAboveTheVisOne) {
  int32_t visJoin = -1, nirJoin = -1;
  // The NIR table goes in first, but the VIS index comes out first.
  ChooseJoinIndices(DefaultNirWavelengths(), DefaultVisWavelengths(), visJoin, nirJoin);
  EXPECT_EQ(visJoin, 182);
  EXPECT_EQ(nirJoin, 49);  // pixel 48 (699.06 nm) is nearer 700 but not above 700.42
  // VIS pixels 0 to 182 give 183 points and NIR pixels 49 to 255 give 207, together 390.
  EXPECT_EQ(JoinedPointCount(visJoin, nirJoin), 390);

  PixelFloats low{};  // no NIR pixel above the VIS join wavelength
  ChooseJoinIndices(low, DefaultVisWavelengths(), visJoin, nirJoin);
  EXPECT_EQ(nirJoin, 0);
}

TEST(JoinSpectra, ShiftsTheNirPartToMeetTheVisPartAtTheSeam) {
  PixelInts visSignal = Filled(25000), nirSignal = Filled(23500);  // 0.50 and 0.47
  PixelInts white = Filled(50000), dark = Filled(0);
  nirSignal[200] = 40000;                                          // 0.80
  std::vector<float> wl = {1.0f}, refl = {9.0f};  // appended to, not emptied
  // The NIR part is raised by the gap at the seam, 0.50 - 0.47 = 0.03, so pixel 200 goes from 0.80
  // to 0.83. The element already in each list moves every joined index up by one.
  JoinSpectra(182, 49, DefaultVisWavelengths(), visSignal, white, dark, DefaultNirWavelengths(),
              nirSignal, white, dark, wl, refl);
  ASSERT_EQ(wl.size(), 391u);
  ASSERT_EQ(refl.size(), 391u);
  EXPECT_EQ(wl[1 + 182], DefaultVisWavelengths()[182]);
  EXPECT_EQ(wl[1 + 183], DefaultNirWavelengths()[49]);
  EXPECT_FLOAT_EQ(refl[1 + 182], 0.50f);
  EXPECT_FLOAT_EQ(refl[1 + 183], 0.50f);
  EXPECT_FLOAT_EQ(refl[1 + 183 + (200 - 49)], 0.83f);
  EXPECT_EQ(wl.back(), DefaultNirWavelengths()[255]);

  // Each pair has one index outside 0 to 255, and then nothing at all is appended, not even the
  // half whose index is valid.
  for (auto [v, n] : {std::pair{-1, 49}, std::pair{182, 256}, std::pair{0, 255 + 2}}) {
    std::vector<float> w, r;
    JoinSpectra(v, n, DefaultVisWavelengths(), visSignal, white, dark, DefaultNirWavelengths(),
                nirSignal, white, dark, w, r);
    EXPECT_TRUE(w.empty() && r.empty()) << v << "," << n;
  }
}

TEST(Resampling, GridOfWholeNanometres) {
  std::vector<float> vis = {321.82f, 500.0f, 808.98f};
  std::vector<float> grid = EqualIntervalGrid(vis);
  ASSERT_EQ(grid.size(), 487u);
  EXPECT_EQ(grid.front(), 322.0f);
  EXPECT_EQ(grid.back(), 808.0f);
  // The grid starts at the first whole number above the first wavelength, so 400.0 itself is left
  // out, and it ends at the last wavelength rounded down.
  EXPECT_EQ(EqualIntervalGrid(std::vector<float>{400.0f, 402.5f}), (std::vector<float>{401, 402}));
  EXPECT_TRUE(EqualIntervalGrid({}).empty());
  EXPECT_TRUE(EqualIntervalGrid(std::vector<float>{NAN, 500.0f}).empty());
}

TEST(Resampling, LinearBetweenTheNearestNeighbours) {
  std::vector<float> x = {400.0f, 404.0f, 410.0f, 420.0f};
  std::vector<int32_t> yi = {100, 104, 110, 50};
  std::vector<float> yr = {0.1f, 0.5f, 0.2f, 0.4f};
  std::vector<float> grid = {401.0f, 403.6f, 404.0f, 415.0f};
  // Fractions are dropped, not rounded: 403.6 interpolates to 103.6 and gives 103. At 415, halfway
  // from 410 to 420, the value is 110 - 60 / 2 = 80.
  EXPECT_EQ(ResampleInteger(x, grid, yi), (std::vector<int32_t>{101, 103, 104, 80}));
  std::vector<float> r = ResampleReal(x, grid, yr);
  EXPECT_FLOAT_EQ(r[0], 0.2f);
  EXPECT_EQ(r[2], 0.5f);  // a grid value on a source point takes its value exactly
  EXPECT_FLOAT_EQ(r[3], 0.3f);

  // On a source point the value is that point's, also where the slope times the distance falls
  // short of it in double precision (7 / 1.7000122 * 1.7000122 = 6.9999999999999991).
  std::vector<float> uneven = {300.0f, 301.7f};
  EXPECT_EQ(ResampleInteger(uneven, std::vector<float>{301.7f}, std::vector<int32_t>{0, 7}),
            std::vector<int32_t>{7});

  // Only one neighbour within 100 nm: its value; none: 0.
  std::vector<float> far = {100.0f, 400.0f};
  EXPECT_EQ(ResampleInteger(far, std::vector<float>{350.0f, 700.0f}, std::vector<int32_t>{1, 7}),
            (std::vector<int32_t>{7, 0}));
}

// A list in rising order is searched by bisection, any other by scanning it whole; both must
// pick the same neighbours, including repeated wavelengths (earliest below, latest at or
// above) and gaps of 100 nm and more. A wavelength that is not a number, appended at the end,
// is never a neighbour and sends the same list down the scanning path.
TEST(Resampling, ListsInRisingOrderGiveTheSameValuesAsTheFullScan) {
  std::mt19937 random(20240501);
  std::uniform_real_distribution<float> step(0.0f, 3.0f), value(-1.0f, 2.0f);
  for (int round = 0; round < 200; ++round) {
    std::vector<float> x, y;
    float nm = 300.0f + step(random);
    for (int i = 0; i < 300; ++i) {
      x.push_back(nm);
      y.push_back(value(random));
      if (i % 37 == 5) continue;             // the same wavelength twice
      nm += i % 97 == 50 ? 130.0f : step(random);  // now and then a gap beyond the range
    }
    std::vector<float> grid;
    for (float t = 250.0f; t < nm + 150.0f; t += 0.5f) grid.push_back(t);
    grid.insert(grid.end(), x.begin(), x.begin() + 40);  // source points themselves

    std::vector<float> scannedX = x, scannedY = y;
    scannedX.push_back(std::numeric_limits<float>::quiet_NaN());
    scannedY.push_back(1e6f);
    const std::vector<float> bisected = ResampleReal(x, grid, y);
    const std::vector<float> scanned = ResampleReal(scannedX, grid, scannedY);
    ASSERT_EQ(bisected.size(), scanned.size());
    for (size_t i = 0; i < grid.size(); ++i)
      ASSERT_EQ(bisected[i], scanned[i]) << "round " << round << " at " << grid[i] << " nm";
  }
}

TEST(PerfectReflector, JoinedSpectrumTimesTheWhitePlateInPercent) {
  // The plate's table: 89.5 % at 390 nm, 89.7 % at 400 nm, 92.6 % at 760 nm, held outside.
  EXPECT_FLOAT_EQ(WhitePlatePercent(395.0), 89.6);
  EXPECT_FLOAT_EQ(WhitePlatePercent(300.0), 89.5);
  EXPECT_FLOAT_EQ(WhitePlatePercent(1000.0), 92.6);

  SampleRecord sample;
  sample.joinedWavelength = {380.0f, 390.0f, 400.0f, 410.0f};
  sample.joinedReflectance = {0.5f, 1.0f, 1.0f, 0.5f};
  const std::vector<float> percent = PerfectReflectorPercent(sample, std::vector<float>{380, 395, 400, 405});
  EXPECT_FLOAT_EQ(percent[0], 0.5f * 89.5f);
  EXPECT_FLOAT_EQ(percent[1], (89.5f + 89.7f) / 2);  // between the joined points, not the plate's rows
  EXPECT_FLOAT_EQ(percent[2], 89.7f);
  EXPECT_FLOAT_EQ(percent[3], (89.7f + 0.5f * 91.4f) / 2);
  EXPECT_EQ(PerfectReflectorPercent(SampleRecord{}, std::vector<float>{500}), std::vector<float>{0});
}

}  // namespace
}  // namespace orvane
