// Several readings as one sample: the means as the file stores them, the spread, and an
// outlier found among readings that otherwise agree.
#include <gtest/gtest.h>

#include "quality/averaged_readings.h"
#include "spectral/colour_engine.h"
#include "store/sample_file.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;
using testing::SampleWithSpectrum;

// Averages small sets of synthetic readings with AverageReadings and judges their scatter with
// AssessReadings. Readings builds the input: the spectra differ in where the bump sits, and three
// further fields count up by one from reading to reading, so their means can be worked out by
// hand. A failed average is reported through the problem string, so the tests look there and not
// at the returned record. The assessment takes the readings together with their mean, so the mean
// has to be made first.
constexpr ColourCondition kPrimary{};

std::vector<SampleRecord> Readings(std::initializer_list<double> bumps) {
  std::vector<SampleRecord> readings;
  int n = 0;
  for (double bump : bumps) {
    SampleRecord r = SampleWithSpectrum("Sample1", BumpSpectrum(0.2, 0.4, bump));
    // Three readings give (1000 + 1001 + 1002) / 3 = 1001 exactly; two give 1000.5, which shows
    // how the rounding goes.
    r.vis.signal[10] = 1000 + n;  // 1000, 1001, ...: an integer mean to round
    r.red = static_cast<uint8_t>(100 + n);
    r.temperature = 20.0f + static_cast<float>(n);
    ++n;
    readings.push_back(r);
  }
  return readings;
}

TEST(AveragedReadings, EveryValueIsTheMeanRoundedOnlyWhereTheFileWritesIntegers) {
  const std::vector<SampleRecord> readings = Readings({560, 562, 567});
  std::string problem;
  const SampleRecord mean = AverageReadings(readings, problem);
  ASSERT_EQ(problem, "");
  EXPECT_EQ(mean.vis.signal[10], 1001);
  EXPECT_EQ(mean.red, 101);
  EXPECT_FLOAT_EQ(mean.temperature, 21.0f);
  // The sum is taken in double and narrowed once at the end, so float rounding between additions
  // does not enter the expected value. The stride of 37 spot-checks the array.
  for (size_t i = 0; i < mean.joinedReflectance.size(); i += 37) {
    const double expected = (double(readings[0].joinedReflectance[i]) + readings[1].joinedReflectance[i] +
                             readings[2].joinedReflectance[i]) / 3;
    EXPECT_FLOAT_EQ(mean.joinedReflectance[i], static_cast<float>(expected)) << i;
  }
  EXPECT_EQ(mean.joinedWavelength, readings[0].joinedWavelength);
  EXPECT_EQ(mean.name, "Sample1");
  // One sample file as any other.
  std::string bytes;
  ASSERT_TRUE(FormatSampleFile(mean, bytes));
  SampleRecord back;
  ParseSampleFile(bytes, back);
  EXPECT_EQ(back.vis.signal[10], 1001);
  // Rounding halves to the even neighbour would give 1000 here, so 1001 tells the two rules apart.
  const std::vector<SampleRecord> two = Readings({560, 561});
  EXPECT_EQ(AverageReadings(two, problem).vis.signal[10], 1001) << "1000.5 rounds away from zero";
}

TEST(AveragedReadings, ReadingsOfDifferentWavelengthsOrNoneHaveNoMean) {
  std::vector<SampleRecord> readings = Readings({560, 561});
  // Both arrays lose their last entry together, so the record still agrees with itself and differs
  // only from the other reading.
  readings[1].joinedWavelength.pop_back();
  readings[1].joinedReflectance.pop_back();
  std::string problem;
  AverageReadings(readings, problem);
  EXPECT_NE(problem, "");
  AverageReadings({}, problem);
  EXPECT_NE(problem, "");
}

TEST(AveragedReadings, TheSpreadIsTheLargestDeltaE00FromTheMean) {
  const std::vector<SampleRecord> readings = Readings({560, 563, 566});
  std::string problem;
  const SampleRecord mean = AverageReadings(readings, problem);
  const ReadingsAssessment a = AssessReadings(readings, mean, kPrimary);
  const LabValues meanLab = ColourUnder(EngineSpectrumOf(mean), kPrimary).lab;
  double largest = 0;
  for (const SampleRecord& r : readings)
    largest = std::max(largest, DeltaE2000(meanLab, ColourUnder(EngineSpectrumOf(r), kPrimary).lab));
  // Compared exactly, without a margin: the spread must be the very number that DeltaE2000 gives
  // for the farthest reading.
  EXPECT_EQ(a.spread, largest);
  EXPECT_GT(a.spread, 0);
  EXPECT_TRUE(a.outliers.empty()) << "evenly spread readings";
}

TEST(AveragedReadings, AReadingFarFromTheOthersIsAnOutlier) {
  // Four bumps lie within 0.5 of each other and the fifth is about 15 away, so index 4 is the one
  // to be reported.
  const std::vector<SampleRecord> readings = Readings({560, 560.3, 559.8, 560.1, 575});
  std::string problem;
  const SampleRecord mean = AverageReadings(readings, problem);
  const ReadingsAssessment a = AssessReadings(readings, mean, kPrimary);
  ASSERT_EQ(a.fromMedian.size(), 5u);
  EXPECT_EQ(a.outliers, std::vector<size_t>{4});
  const std::vector<SampleRecord> pair = Readings({560, 575});
  EXPECT_TRUE(AssessReadings(pair, AverageReadings(pair, problem), kPrimary).outliers.empty())
      << "two readings cannot tell which one is off";
}

}  // namespace
}  // namespace orvane
