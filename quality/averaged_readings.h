// Several readings of one textured or uneven sample as one sample: every value the mean of the
// readings (integers rounded, as the sample file writes them; the rest kept to the record's own
// precision), the spread of the readings, and the readings too far from the others.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "spectral/colour_conditions.h"
#include "spectral/sample_record.h"

namespace orvane {

constexpr int kMinReadingsPerSample = 1;
constexpr int kMaxReadingsPerSample = 10;
constexpr int kDefaultReadingsPerSample = 1;
// An outlier is further from the median reading than this many times the median distance.
constexpr double kOutlierFactor = 3.0;

// The mean of the readings; the texts, the pixels of the bands, the wavelengths and the joining
// indices are the first reading's (one measurement set-up). "" in problem, or what keeps the
// readings from one mean (none given, joined spectra of different wavelengths).
SampleRecord AverageReadings(std::span<const SampleRecord> readings, std::string& problem);

struct ReadingsAssessment {
  double spread = 0;                     // the largest ΔE00 of a reading from the mean
  std::vector<double> fromMedian;        // each reading's ΔE00 from the median reading
  std::vector<size_t> outliers;          // readings further than kOutlierFactor times the median of fromMedian
};

// Under the primary condition, by the colour engine; the median reading is the median of the
// readings' L*, a* and b* taken one by one. Fewer than three readings have no outliers.
ReadingsAssessment AssessReadings(std::span<const SampleRecord> readings, const SampleRecord& mean,
                                  ColourCondition primary);

}  // namespace orvane
