// The CGATS .ti3 export: its layout, the spectrum's scaling to a perfect reflector, and a
// colour tool (spec2cie) reading it back to the samples' own colour.
#include "store/cgats_export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "spectral/band_tables.h"
#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/colour_difference.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

// A sample measured from a surface of the given reflectance (relative to the white plate),
// with its band values, colour and joined spectrum computed as storing does.
SampleRecord MeasuredSample(const std::string& name, const std::function<double(double nm)>& reflectance,
                            const std::filesystem::path& programFolder) {
  SampleRecord r = testing::MakeSample(name);
  // JoinSpectra appends to these lists, so the points that come with the fixture sample must go
  // first.
  r.joinedWavelength.clear();
  r.joinedReflectance.clear();
  auto channel = [&](ChannelData& c, const PixelFloats& wavelengths) {
    for (int i = 0; i < PixelCount; ++i) {
      c.wavelength[i] = wavelengths[i];
      c.dark[i] = 1000;
      c.white[i] = 41000;
      // White minus dark is 40000 counts, so a reflectance of 0.5 gives a signal of 21000, and
      // (21000 - 1000) / 40000 returns 0.5. Rounding to whole counts shifts the reflectance by at
      // most 1 / 80000.
      c.signal[i] = 1000 + static_cast<int32_t>(std::lround(40000 * reflectance(wavelengths[i])));
    }
    ComputePixelReflectances(c);
  };
  channel(r.vis, DefaultVisWavelengths());
  channel(r.nir, DefaultNirWavelengths());
  // The order matters from here on: the join indices need the channels' wavelengths, and the join
  // needs those indices and the signals. The band values are in the record before its colour is
  // computed.
  ChooseJoinIndices(r.nir.wavelength, r.vis.wavelength, r.visJoinIndex, r.nirJoinIndex);
  JoinSpectra(r.visJoinIndex, r.nirJoinIndex, r.vis.wavelength, r.vis.signal, r.vis.white, r.vis.dark,
              r.nir.wavelength, r.nir.signal, r.nir.white, r.nir.dark, r.joinedWavelength, r.joinedReflectance);
  const SpectralSetup setup = LoadSpectralSetup(programFolder);
  ComputeBandValues(r, setup.bandPixel, DefaultBandTables());
  ComputeColourOwn(r, setup.bandTables);
  return r;
}

// A smooth step from 0 to 1 that is 0.5 at the centre and about 0.27 one width below it. The red
// sample therefore has 0.05 + 0.8 / 2 = 0.45 at 600 nm.
double Sigmoid(double nm, double centre, double width) { return 1 / (1 + std::exp(-(nm - centre) / width)); }

// Two neutral samples and four coloured ones, the latter with steep edges or a narrow peak, where
// errors of wavelength or interpolation affect the colour more than on a flat spectrum.
std::vector<SampleRecord> ColourSamples(const std::filesystem::path& programFolder) {
  return {
      MeasuredSample("grey", [](double) { return 0.5; }, programFolder),
      MeasuredSample("white", [](double) { return 0.95; }, programFolder),
      MeasuredSample("red", [](double nm) { return 0.05 + 0.8 * Sigmoid(nm, 600, 12); }, programFolder),
      MeasuredSample("yellow", [](double nm) { return 0.08 + 0.8 * Sigmoid(nm, 505, 15); }, programFolder),
      MeasuredSample("blue", [](double nm) { return 0.06 + 0.6 * (1 - Sigmoid(nm, 490, 15)); }, programFolder),
      MeasuredSample("green", [](double nm) { return 0.05 + 0.5 * std::exp(-std::pow((nm - 530) / 35, 2)); },
                     programFolder),
  };
}

// The pointers refer to the elements of samples, so the vector must outlive them and must not grow
// in the meantime.
std::vector<const SampleRecord*> Pointers(const std::vector<SampleRecord>& samples) {
  std::vector<const SampleRecord*> out;
  for (const SampleRecord& s : samples) out.push_back(&s);
  return out;
}

TEST(CgatsExport, LayoutAndSpectrumInPercentOfAPerfectReflector) {
  // The double quotes in the name would end the quoted field early, so the export turns them into
  // single quotes, as the row checked below shows.
  SampleRecord flat = testing::MakeSample("Sample \"1\"");
  flat.joinedWavelength.clear();
  for (int nm = 320; nm <= 800; ++nm) flat.joinedWavelength.push_back(static_cast<float>(nm));
  // A reflectance of 1 relative to the white plate makes the exported spectrum equal to the
  // plate's own values.
  flat.joinedReflectance.assign(flat.joinedWavelength.size(), 1.0f);
  std::string bytes;
  ASSERT_TRUE(FormatCgats({&flat}, ExportContext{}, "Mon May  6 07:08:09 2024", bytes));
  const std::vector<std::string_view> lines = SplitLines(bytes);
  EXPECT_EQ(lines.front(), "CTI3");
  EXPECT_NE(bytes.find("\r\nDEVICE_CLASS \"OUTPUT\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nCOLOR_REP \"RGB_XYZ\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nSPECTRAL_BANDS \"36\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nCREATED \"Mon May  6 07:08:09 2024\"\r\n"), std::string::npos);
  // Number, name, three RGB and three XYZ columns make 8, and the 36 spectral bands bring the
  // total to 44.
  EXPECT_NE(bytes.find("\r\nNUMBER_OF_FIELDS 44\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("XYZ_Z SPEC_380 SPEC_390"), std::string::npos);
  EXPECT_NE(bytes.find("SPEC_720 SPEC_730\r\n"), std::string::npos);

  // R G B 255, 7, 128 and X Y Z of the fixture, then the white plate's table: 89.5 held below
  // 390 nm, the band values from 400 nm, linear between its rows.
  const std::string row(lines[lines.size() - 2]);
  // The text before the first spectral value is compared as a whole. RGB is written in percent of
  // 255: 7 / 255 gives 2.7451 and 128 / 255 gives 50.1961.
  EXPECT_EQ(row.substr(0, row.find(" 89.5000")),
            "1 \"Sample '1'\" 100.0000 2.7451 50.1961 12.3456 23.4567 34.5678");
  const CgatsSpectrum spectrum = CgatsSpectrumOf(flat);
  EXPECT_NEAR(spectrum[0], 89.5, 1e-3);   // 380 nm, held
  EXPECT_NEAR(spectrum[1], 89.5, 1e-3);   // 390 nm
  EXPECT_NEAR(spectrum[2], 89.7, 1e-3);   // 400 nm
  // Index i stands for 380 + 10 * i nm, so index 12 is 500 nm and index 35 is 730 nm.
  EXPECT_NEAR(spectrum[12], 92.6, 1e-3);  // 500 nm
  EXPECT_NEAR(spectrum[35], 92.8, 1e-3);  // 730 nm
  EXPECT_EQ(lines.back(), "END_DATA");
}

// X Y Z (Y = 100 for a perfect reflector) as CIE L*a*b* against the D65 10° white.
LabValues LabD65Ten(double x, double y, double z) {
  // Below 216 / 24389, about 0.00886, a straight line replaces the cube root, whose slope would
  // grow without limit towards zero. The divisors are the white point, so the white itself gives 1
  // three times, and L* = 100 with a* = b* = 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(x / 94.811), fy = f(y / 100.0), fz = f(z / 107.304);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The XYZ columns of every data row of a CGATS file.
std::vector<std::array<double, 3>> ReadXyzColumns(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> fields;
  std::vector<std::array<double, 3>> rows;
  bool inData = false;
  for (std::string line; std::getline(in, line);) {
    // getline removes only the line feed. A carriage return left at the end would keep the
    // keywords below from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BEGIN_DATA_FORMAT") {
      std::getline(in, line);
      std::istringstream names(line);
      for (std::string n; names >> n;) fields.push_back(n);
    } else if (line == "BEGIN_DATA") {
      inData = true;
    } else if (line == "END_DATA") {
      inData = false;
    } else if (inData) {
      std::istringstream values(line);
      std::map<std::string, std::string> row;
      // Values are matched to the column names by position and split at white space, so a sample
      // name containing a space would shift every later column. The names in ColourSamples are
      // single words.
      for (const std::string& name : fields) values >> row[name];
      // A column that is absent leaves an empty string, and stod then throws, which fails the test
      // instead of supplying a zero.
      rows.push_back({std::stod(row["XYZ_X"]), std::stod(row["XYZ_Y"]), std::stod(row["XYZ_Z"])});
    }
  }
  return rows;
}

TEST(CgatsExport, ColourToolIntegratesOurSpectraToTheSamplesOwnColour) {
  // The shell reports a status other than zero when the tool cannot be found. The test is then
  // skipped, not failed.
  if (std::system("command -v spec2cie >/dev/null 2>&1") != 0) GTEST_SKIP() << "spec2cie (argyll) not installed";
  TempFolder folder;
  const std::vector<SampleRecord> samples = ColourSamples(folder.path());
  const std::filesystem::path in = folder.path() / "in.ti3", out = folder.path() / "out.ti3";
  ASSERT_EQ(WriteCgats(Pointers(samples), ExportContext{}, in), 0);
  // The illuminant and observer must be the ones whose white point LabD65Ten uses, or every sample
  // would be off. The tool's messages go to a log that is shown if it fails.
  const std::string command = "spec2cie -i D65 -o 1964_10 '" + in.string() + "' '" + out.string() + "' >'" +
                              (folder.path() / "log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::string log;
  ReadFileBytes(folder.path() / "log", log);
  // system returns a wait status, not the exit code, so it has to be unpacked before it is
  // compared with zero.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  std::string result;
  ASSERT_TRUE(ReadFileBytes(out, result));
  const std::vector<std::array<double, 3>> xyz = ReadXyzColumns(result);
  ASSERT_EQ(xyz.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const SampleRecord& s = samples[i];
    const LabValues integrated = LabD65Ten(xyz[i][0], xyz[i][1], xyz[i][2]);
    // Both colours start from the same sample: one was computed from its band values, the other
    // integrated by the tool from the exported spectrum. The two methods are not identical, hence
    // a limit of 1.0 instead of equality.
    const double dE00 = DeltaE2000({s.lStar, s.aStar, s.bStar}, integrated);
    EXPECT_LE(dE00, 1.0) << s.name << ": ours " << s.lStar << " " << s.aStar << " " << s.bStar << ", integrated "
                         << integrated.l << " " << integrated.a << " " << integrated.b;
  }
}

}  // namespace
}  // namespace orvane
