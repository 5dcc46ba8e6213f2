// The colour engine: its conditions, its tables against the published ones, white points, and
// L*a*b* of perfect, flat and measured spectra.
#include "spectral/colour_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "spectral/band_tables.h"
#include "spectral/colorimetry.h"
#include "spectral/colour_tables.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

namespace orvane {
namespace {

// The same reflectance in every band: 1.0 stands for a perfect reflector, 0.0 for black and values
// between for a neutral grey.
EngineSpectrum Flat(double reflectance) {
  EngineSpectrum s;
  s.fill(reflectance);
  return s;
}

// Rows of a CSV file of numbers below its header line.
std::vector<std::vector<double>> ReadNumberRows(const std::string& path) {
  // A file that can't be opened leaves the stream failed, so no rows come back and the caller's
  // size check has to catch it.
  std::ifstream in(path);
  std::vector<std::vector<double>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    // std::stod throws on an empty or non-numeric field, which fails the test. A blank line adds
    // an empty row and so still counts towards the number of rows.
    for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stod(field));
    rows.push_back(row);
  }
  return rows;
}

TEST(ColourConditions, NamesReadBackAndUnknownTextsAreRefused) {
  const std::span<const ColourCondition> all = AllConditions();
  // 8 illuminants times 2 observers. The indices checked below fix the order too: the observer
  // changes fastest, 2 degrees before 10.
  ASSERT_EQ(all.size(), 16u);
  std::set<std::string> names;
  for (ColourCondition c : all) {
    const std::string name = ConditionName(c);
    names.insert(name);
    EXPECT_EQ(ParseCondition(name), c) << name;
  }
  // The set drops duplicates, so 16 names here means that no two conditions share one.
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(ConditionName(all[0]), "A/2");
  EXPECT_EQ(ConditionName(all[1]), "A/10");
  EXPECT_EQ(ConditionName(all[15]), "F12/10");
  // Later tests write {} for D65/10 and depend on this default.
  EXPECT_EQ(ConditionName({}), "D65/10");
  EXPECT_EQ(ParseCondition("F11/2"), (ColourCondition{Illuminant::F11, Observer::Deg2}));
  // Matching is exact: letter case, surrounding spaces, a leading zero or a third part each make
  // the text invalid.
  for (const char* bad : {"", "D65", "D65/", "/10", "d65/10", "D65/10 ", " D65/10", "D65/4", "D65/010", "E/10",
                          "D65/10/2", "D75/10"}) {
    EXPECT_EQ(ParseCondition(bad), std::nullopt) << '"' << bad << '"';
  }
  EXPECT_EQ(ParseIlluminant("F12"), Illuminant::F12);
  EXPECT_EQ(ParseIlluminant("f12"), std::nullopt);
}

TEST(ColourTables, HoldThePublishedNumbers) {
  const auto illuminants = ReadNumberRows(ORVANE_SOURCE_DIR "/tests/data/cie_illuminants_5nm.csv");
  const auto observers = ReadNumberRows(ORVANE_SOURCE_DIR "/tests/data/cie_observers_5nm.csv");
  // These are assertions that stop the test, because the loop below indexes both files by table
  // row and would read past the end of a shorter one.
  ASSERT_EQ(illuminants.size(), size_t{kCieTableRows});
  ASSERT_EQ(observers.size(), size_t{kCieTableRows});
  // In the order of the file's columns: entry i is compared with column 1 + i, since column 0
  // holds the wavelength.
  const Illuminant columns[] = {Illuminant::A,  Illuminant::C,  Illuminant::D50, Illuminant::D65,
                                Illuminant::F2, Illuminant::F7, Illuminant::F11, Illuminant::F12};
  for (int row = 0; row < kCieTableRows; ++row) {
    ASSERT_EQ(illuminants[row][0], kCieTableFirstNm + row * kCieTableStepNm);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(IlluminantPower(columns[i], row), illuminants[row][1 + i]) << illuminants[row][0] << " nm";
    const ColourMatching two = ObserverAt(Observer::Deg2, row), ten = ObserverAt(Observer::Deg10, row);
    const std::vector<double> expected = observers[row];
    // The wavelength is copied from the expected row, so only the six observer values are really
    // compared. Comparing whole vectors also requires the row to have exactly seven numbers.
    EXPECT_EQ((std::vector<double>{expected[0], two.x, two.y, two.z, ten.x, ten.y, ten.z}), expected);
  }
}

TEST(ColourEngine, WhitePointsOfDirectSummation) {
  const struct {
    const char* condition;
    double x, z;
  } published[] = {{"D65/10", 94.812, 107.324}, {"D65/2", 95.043, 108.880}, {"D50/2", 96.420, 82.512},
                   {"A/10", 111.144, 35.200},   {"C/2", 98.072, 118.225},   {"F11/2", 100.961, 64.351}};
  // Y is not listed because the scale sets it to 100 for every condition, as checked after this
  // loop.
  for (const auto& p : published) {
    const Tristimulus white = WhitePointOf(*ParseCondition(p.condition));
    EXPECT_NEAR(white.x, p.x, 0.0005) << p.condition;
    EXPECT_NEAR(white.z, p.z, 0.0005) << p.condition;
  }
  for (ColourCondition c : AllConditions()) EXPECT_NEAR(WhitePointOf(c).y, 100.0, 1e-12) << ConditionName(c);
}

TEST(ColourEngine, PerfectAndFlatReflectorsAreNeutralUnderEveryCondition) {
  for (ColourCondition c : AllConditions()) {
    const std::string name = ConditionName(c);
    const ConditionColour perfect = ColourUnder(Flat(1.0), c);
    EXPECT_EQ(perfect.condition, c);
    EXPECT_DOUBLE_EQ(perfect.lab.l, 100.0) << name;
    EXPECT_NEAR(perfect.lab.a, 0.0, 1e-12) << name;
    EXPECT_NEAR(perfect.lab.b, 0.0, 1e-12) << name;

    // A flat 0.4 scales X, Y and Z alike, so the chromaticity stays that of the white point while
    // Y falls to 40. L* is then 116 · 0.7368 - 16 = 69.47.
    const ConditionColour grey = ColourUnder(Flat(0.4), c);
    const Chromaticity white = ChromaticityOf(WhitePointOf(c)), g = ChromaticityOf(grey.xyz);
    EXPECT_NEAR(g.x, white.x, 1e-12) << name;
    EXPECT_NEAR(g.y, white.y, 1e-12) << name;
    EXPECT_NEAR(grey.xyz.y, 40.0, 1e-12) << name;
    EXPECT_NEAR(grey.lab.l, 116 * std::cbrt(0.4) - 16, 1e-9) << name;
    EXPECT_NEAR(grey.lab.a, 0.0, 1e-12) << name;
  }
}

TEST(ColourEngine, DarkColoursUseTheLinearPartOfTheLightnessFunction) {
  const ColourCondition d65{};
  // Y/Yn = 0.005 is below the limit of 216/24389 = 0.008856, so L* is 903.3 · 0.005. The cube root
  // formula would give 3.84 instead.
  EXPECT_NEAR(ColourUnder(Flat(0.005), d65).lab.l, 24389.0 / 27.0 * 0.005, 1e-9);  // 4.5165
  const ConditionColour black = ColourUnder(Flat(0.0), d65);
  EXPECT_EQ(black.xyz.y, 0.0);
  EXPECT_NEAR(black.lab.l, 0.0, 1e-12);
  EXPECT_NEAR(black.lab.a, 0.0, 1e-12);
  EXPECT_NEAR(black.lab.b, 0.0, 1e-12);
}

// A sample measured from a surface of the given reflectance relative to the white plate, with
// its band values and window colour computed as storing does.
SampleRecord MeasuredSample(double (*reflectance)(double nm)) {
  SampleRecord r;
  auto channel = [&](ChannelData& c, const PixelFloats& wavelengths) {
    for (int i = 0; i < PixelCount; ++i) {
      c.wavelength[i] = wavelengths[i];
      c.dark[i] = 1000;
      c.white[i] = 41000;
      // White minus dark is 40000 counts, so (signal - dark) / (white - dark) gives the
      // reflectance back to within half a count. For 0.5 the signal is 21000, and 20000 / 40000 =
      // 0.5.
      c.signal[i] = 1000 + static_cast<int32_t>(std::lround(40000 * reflectance(wavelengths[i])));
    }
  };
  channel(r.vis, DefaultVisWavelengths());
  channel(r.nir, DefaultNirWavelengths());
  // The order matters from here on: the join indices are outputs that JoinSpectra takes, and the
  // colour is computed from the band values stored just before it. The joined spectrum feeds the
  // engine, the band values feed the window's method.
  ChooseJoinIndices(r.nir.wavelength, r.vis.wavelength, r.visJoinIndex, r.nirJoinIndex);
  JoinSpectra(r.visJoinIndex, r.nirJoinIndex, r.vis.wavelength, r.vis.signal, r.vis.white, r.vis.dark,
              r.nir.wavelength, r.nir.signal, r.nir.white, r.nir.dark, r.joinedWavelength, r.joinedReflectance);
  const PixelFloats& vis = DefaultVisWavelengths();
  ComputeBandValues(r, BandPixelsFor(std::vector<double>(vis.begin(), vis.end())), DefaultBandTables());
  ComputeColourOwn(r, DefaultBandTables());
  return r;
}

TEST(ColourEngine, SpectrumIsRelativeToAPerfectReflectorFromTheJoinedPoints) {
  // A surface as white as the plate itself reflects the plate's own percentages.
  const EngineSpectrum plate = EngineSpectrumOf(MeasuredSample([](double) { return 1.0; }));
  // Band i lies at 380 + 5i nm, so indices 4 and 80 are 400 and 780 nm.
  EXPECT_NEAR(plate[0], 0.895, 1e-6);    // 380 nm: the table's first value held
  EXPECT_NEAR(plate[4], 0.897, 1e-3);    // 400 nm, between pixels on both sides of a kink
  EXPECT_NEAR(plate[80], 0.926, 1e-6);   // 780 nm: its last value held
  EXPECT_EQ(EngineSpectrumOf(SampleRecord{}), Flat(0.0));
}

// The engine at D65/10 and the window's 36-band method are different sums of the same surface;
// for smooth spectra they agree closely, which shows the scale and the white plate are right.
TEST(ColourEngine, AgreesWithTheWindowsBandMethodAtD65And10Degrees) {
  // A flat grey, two smooth steps centred on 600 and 505 nm, and a bump at 470 nm. The first step
  // climbs from 0.05 to 0.85 and passes 0.45 at 600 nm. The lambdas capture nothing, which lets
  // them convert to plain function pointers.
  double (*const surfaces[])(double) = {
      [](double) { return 0.5; },
      [](double nm) { return 0.05 + 0.8 / (1 + std::exp(-(nm - 600) / 12)); },
      [](double nm) { return 0.08 + 0.8 / (1 + std::exp(-(nm - 505) / 15)); },
      [](double nm) { return 0.1 + 0.5 * std::exp(-std::pow((nm - 470) / 40, 2)); },
  };
  for (auto surface : surfaces) {
    const SampleRecord sample = MeasuredSample(surface);
    const ConditionColour c = ColourUnder(EngineSpectrumOf(sample), {});
    // The engine puts white at Y = 100 and the record at Y = 1, hence the division.
    EXPECT_NEAR(c.xyz.y / 100, sample.y, 0.01);
    EXPECT_LT(DeltaE76(c.lab, {sample.lStar, sample.aStar, sample.bStar}), 0.6)
        << c.lab.l << " " << c.lab.a << " " << c.lab.b << " vs " << sample.lStar << " " << sample.aStar << " "
        << sample.bStar;
  }
}

}  // namespace
}  // namespace orvane
