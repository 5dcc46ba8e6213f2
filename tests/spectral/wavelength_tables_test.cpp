/*
 * Follows the wavelength tables from their sources to their use: built-in defaults, coefficients
 * decoded from hexadecimal text, files written and loaded again, and the pixels chosen for the
 * bands. Text of the wrong length and missing files both lead to the defaults, but a file that
 * exists and is too short leaves zeros instead. The helpers at the top build the calibration text
 * in the form the decoder expects, so the tests can start from plain coefficients.
 */
#include "spectral/wavelength_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/text_io.h"
#include "spectral/spectral_setup.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// 16 hexadecimal digits of a double, least significant byte first, as the instrument sends it.
std::string CoefficientDigits(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  std::string digits;
  // The lowest byte is taken first: 1.0 has the bits 3FF0000000000000 and becomes
  // 000000000000F03F. Two digits for each byte keep the length at 16, which the fixed layout of
  // the text depends on.
  for (int byte = 0; byte < 8; ++byte) digits += FormatC("%02X", unsigned((bits >> (8 * byte)) & 0xFF));
  return digits;
}

// The six NIR coefficients come before the six VIS ones, with no separator: 12 times 16 digits
// make 192.
std::string CalibrationText(const CalibrationCoefficients& nir, const CalibrationCoefficients& vis) {
  std::string text;
  for (double c : nir) text += CoefficientDigits(c);
  for (double c : vis) text += CoefficientDigits(c);
  return text;
}

// The returned views point into bytes, so the caller must keep that string alive and unchanged
// while it uses the lines.
std::vector<std::string_view> FileLines(const std::filesystem::path& path, std::string& bytes) {
  EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
  return SplitLines(bytes);
}

TEST(DefaultWavelengths, PassThroughTheKnownPixelsAndRiseStrictly) {
  struct Case {
    const PixelFloats* table;
    int pixel;
    float nm;
  } cases[] = {
      {&DefaultNirWavelengths(), 0, 590.433533f},  {&DefaultNirWavelengths(), 1, 592.725708f},
      {&DefaultNirWavelengths(), 48, 699.06f},     {&DefaultNirWavelengths(), 49, 701.28f},
      {&DefaultNirWavelengths(), 127, 865.783020f}, {&DefaultNirWavelengths(), 255, 1092.59082f},
      {&DefaultVisWavelengths(), 0, 321.818420f},  {&DefaultVisWavelengths(), 1, 324.209595f},
      {&DefaultVisWavelengths(), 127, 600.839355f}, {&DefaultVisWavelengths(), 182, 700.42f},
      {&DefaultVisWavelengths(), 255, 808.979370f},
  };
  for (const Case& c : cases) EXPECT_EQ((*c.table)[c.pixel], c.nm) << "pixel " << c.pixel;
  for (const PixelFloats* table : {&DefaultNirWavelengths(), &DefaultVisWavelengths()}) {
    for (int i = 1; i < PixelCount; ++i) ASSERT_GT((*table)[i], (*table)[i - 1]) << i;
  }
}

TEST(Calibration, DecodesLittleEndianDoublesIntoPolynomialTables) {
  std::string one = "000000000000F03F";
  EXPECT_EQ(CoefficientDigits(1.0), one);

  PixelFloats nir{}, vis{};
  std::string text = CalibrationText({400, 1, 0, 0, 0, 0}, {300, 2, 0.001, 0, 0, 0});
  ASSERT_EQ(text.size(), 192u);
  EXPECT_EQ(DecodeWavelengthCalibration(text, nir, vis), 0);
  // The polynomial is evaluated at the pixel number counted from 1, not at the array index: index
  // 0 gives 400 + 1 = 401.
  for (int i = 0; i < PixelCount; ++i) ASSERT_EQ(nir[i], 401.0f + i) << i;
  EXPECT_FLOAT_EQ(vis[0], 302.001f);
  // The last pixel has the number 256: 300 + 512 + 65.536 = 877.536.
  EXPECT_FLOAT_EQ(vis[255], static_cast<float>(300 + 2 * 256 + 0.001 * 256 * 256));

  // Garbled memory: values beyond single precision become infinite, not undefined.
  EXPECT_EQ(DecodeWavelengthCalibration(CalibrationText({1e300, 0, 0, 0, 0, 0}, {-1e300, 0, 0, 0, 0, 0}),
                                        nir, vis), 0);
  EXPECT_EQ(nir[0], INFINITY);
  EXPECT_EQ(vis[0], -INFINITY);
}

TEST(Calibration, AnyOtherLengthGivesTheDefaults) {
  std::string text = CalibrationText({400, 1, 0, 0, 0, 0}, {400, 1, 0, 0, 0, 0});
  // One byte too few, one byte too many, and nothing at all. In each case both tables are filled
  // with the defaults and the result is 1, so the caller has usable wavelengths even when decoding
  // fails.
  for (std::string bad : {text.substr(0, 190), text + "00", std::string()}) {
    PixelFloats nir{}, vis{};
    EXPECT_EQ(DecodeWavelengthCalibration(bad, nir, vis), 1);
    EXPECT_EQ(nir, DefaultNirWavelengths());
    EXPECT_EQ(vis, DefaultVisWavelengths());
  }
}

TEST(WavelengthFiles, MissingFilesGiveTheDefaults) {
  TempFolder folder;
  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  EXPECT_TRUE(setup.visFileValues.empty());
  EXPECT_EQ(setup.nirWavelengths[0], 590.433533f);
  EXPECT_EQ(setup.visWavelengths[255], 808.979370f);
  // The defaults are widened to double because BandPixelsFor takes doubles. An absent file must
  // lead to the same band pixels as the default table itself.
  std::vector<double> defaults(DefaultVisWavelengths().begin(), DefaultVisWavelengths().end());
  EXPECT_EQ(setup.bandPixel, BandPixelsFor(defaults));
  EXPECT_EQ(setup.bandTables, DefaultBandTables());
}

TEST(WavelengthFiles, WriteAndReadBackWithNineDecimals) {
  TempFolder folder;
  PixelFloats nir = DefaultNirWavelengths(), vis = DefaultVisWavelengths();
  // One pixel differs from the default table, so a load that fell back to the defaults would not
  // pass. Neighbouring floats near 330 are about 0.00003 apart, so nine decimals are enough to get
  // the same float back.
  vis[3] = 330.123456789f;
  ASSERT_EQ(WriteWavelengthFile(folder.path(), kNirChannelName, "SN-0042 分光器", nir), 0);
  ASSERT_EQ(WriteWavelengthFile(folder.path(), kVisChannelName, "SN-0042 分光器", vis), 0);

  std::string nirBytes, visBytes;
  auto nirLines = FileLines(folder.path() / "nm" / "nir.nm", nirBytes);
  auto visLines = FileLines(folder.path() / "nm" / "vis.nm", visBytes);
  // The identity line and 256 values.
  ASSERT_EQ(visLines.size(), 257u);
  // The identity is stored in code page 932, so it has to be converted before it is compared with
  // UTF-8 text.
  EXPECT_EQ(Cp932ToUtf8(nirLines[0]), "SN-0042 分光器");
  EXPECT_EQ(nirLines[0], visLines[0]);
  EXPECT_EQ(visLines[1], FormatC("%0.9f", double{vis[0]}));
  EXPECT_NE(visBytes.find("\r\n"), std::string::npos);

  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  EXPECT_EQ(setup.visFileValues.size(), 256u);
  EXPECT_EQ(setup.nirWavelengths, nir);
  EXPECT_EQ(setup.visWavelengths, vis);
}

TEST(WavelengthFiles, NonFiniteValuesReadBackAsWritten) {
  TempFolder folder;
  PixelFloats vis = DefaultVisWavelengths();
  vis[0] = std::nanf("");
  vis[1] = -INFINITY;
  ASSERT_EQ(WriteWavelengthFile(folder.path(), kVisChannelName, "id", vis), 0);
  const PixelFloats read = LoadSpectralSetup(folder.path()).visWavelengths;
  EXPECT_TRUE(std::isnan(read[0]));
  EXPECT_EQ(read[1], -INFINITY);
  // The pixel after the non-finite ones shows that they are read as values and do not shift or end
  // the table.
  EXPECT_EQ(read[2], vis[2]);
}

TEST(WavelengthFiles, IdentityWithoutCodePage932FormStillWritesTheTable) {
  TempFolder folder;
  ASSERT_EQ(WriteWavelengthFile(folder.path(), kVisChannelName, "ID😀\x01", DefaultVisWavelengths()), 0);
  std::string bytes;
  auto lines = FileLines(folder.path() / "nm" / "vis.nm", bytes);
  // The emoji and the control character each become one question mark, and the write still
  // succeeds.
  EXPECT_EQ(lines[0], "ID??");
  EXPECT_EQ(lines.size(), 257u);
}

TEST(WavelengthFiles, ShortLongAndNonNumericFiles) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() / "nm");
  std::string longFile = "id\r\n";
  for (int i = 0; i < 300; ++i) longFile += FormatC("%d.5\r\n", 400 + i);
  ASSERT_EQ(WriteFileAtomic(folder.path() / "nm" / "vis.nm", longFile), 0);
  ASSERT_EQ(WriteFileAtomic(folder.path() / "nm" / "nir.nm", "id\r\n  650.25\r\nabc\r\n"), 0);

  const SpectralSetup setup = LoadSpectralSetup(folder.path());
  const PixelFloats& vis = setup.visWavelengths;
  const PixelFloats& nir = setup.nirWavelengths;
  // The identity line is skipped, so the first value, 400.5, belongs to pixel 0 and pixel 255 gets
  // 400 + 255.5 = 655.5.
  EXPECT_EQ(vis[0], 400.5f);
  EXPECT_EQ(vis[255], 655.5f);  // lines beyond the 256th are ignored
  EXPECT_EQ(setup.visFileValues.size(), 256u);
  EXPECT_EQ(nir[0], 650.25f);
  EXPECT_EQ(nir[1], 0.0f);      // not a number
  EXPECT_EQ(nir[2], 0.0f);      // after the last line: no value, no default either

  PixelFloats kept;
  // -1 marks the entries that FillWavelengthTable does not touch. It writes only as many pixels as
  // it is given values, and a given 0.0 counts as a value.
  kept.fill(-1);
  FillWavelengthTable({650.25, 0.0}, kept);
  EXPECT_EQ(kept[1], 0.0f);
  EXPECT_EQ(kept[2], -1.0f);    // after the last value: kept
}

TEST(BandPixels, NearestPixelWithTheLowerIndexOnATie) {
  std::vector<double> wavelengths = {395, 399, 401, 405, 745, 750, 755};
  BandInts pixels = BandPixelsFor(wavelengths);
  EXPECT_EQ(pixels[0], 1);   // 399 and 401 are both 1 nm from 400
  EXPECT_EQ(pixels[1], 3);   // 410: 405 nearest
  EXPECT_EQ(pixels[35], 5);  // 750 exactly
  // Without wavelengths every band gets pixel 0, so a caller can't tell this result from a real
  // choice of pixel 0.
  EXPECT_EQ(BandPixelsFor({}), BandInts{});

  std::vector<double> defaults(DefaultVisWavelengths().begin(), DefaultVisWavelengths().end());
  BandInts fromDefaults = BandPixelsFor(defaults);
  for (int k = 0; k < BandCount; ++k) {
    double centre = 400 + 10 * k;
    int p = fromDefaults[k];
    // The pixel must lie strictly inside the table, because the checks below read both of its
    // neighbours.
    ASSERT_GT(p, 0);
    ASSERT_LT(p, PixelCount - 1);
    // The default table rises strictly, so a pixel no farther from the centre than its two
    // neighbours is the nearest of the whole table.
    EXPECT_LE(std::fabs(centre - defaults[p]), std::fabs(centre - defaults[p - 1]));
    EXPECT_LE(std::fabs(centre - defaults[p]), std::fabs(centre - defaults[p + 1]));
  }
}

}  // namespace
}  // namespace orvane
