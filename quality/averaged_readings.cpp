/*
 * Reduces several readings of one sample to a mean record, then measures how far the readings
 * scatter in colour. AverageReadings copies the first reading and overwrites the copy's measured
 * values through the mean helpers, so whatever is not averaged stays the first reading's.
 * AssessReadings takes the same readings plus that mean, so it runs second, and works on colours
 * it computes anew from the spectra. Nothing is kept between calls.
 */
#include "quality/averaged_readings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "spectral/colour_engine.h"

namespace orvane {
namespace {

// Mean of one field over the readings, in double, back in the field's type (integers rounded).
template <typename T, typename Get>
T MeanOf(std::span<const SampleRecord> readings, Get get) {
  // The readings must not be empty, as the sum is divided by their number; AverageReadings returns
  // before this for none.
  double sum = 0;
  for (const SampleRecord& r : readings) sum += static_cast<double>(get(r));
  const double mean = sum / static_cast<double>(readings.size());
  if constexpr (std::is_integral_v<T>) {
    // Halves round away from zero: 10 and 11 give 10.5, stored as 11. A mean lies within the range
    // of its inputs, so it fits T again.
    return static_cast<T>(std::lround(mean));
  } else {
    return static_cast<T>(mean);
  }
}

// The getters return a copy of the array, so the inner lambda must hand back the element by value;
// a reference would outlive that copy.
template <typename Array, typename Get>
void MeanEach(Array& out, std::span<const SampleRecord> readings, Get get) {
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = MeanOf<typename Array::value_type>(readings, [&](const SampleRecord& r) { return get(r)[i]; });
}

void MeanChannel(ChannelData& out, std::span<const SampleRecord> readings, ChannelData SampleRecord::*channel) {
  MeanEach(out.signal, readings, [&](const SampleRecord& r) { return (r.*channel).signal; });
  MeanEach(out.reflectance, readings, [&](const SampleRecord& r) { return (r.*channel).reflectance; });
  MeanEach(out.white, readings, [&](const SampleRecord& r) { return (r.*channel).white; });
  MeanEach(out.dark, readings, [&](const SampleRecord& r) { return (r.*channel).dark; });
}

// Takes a copy because nth_element reorders it, and needs at least one value. For an even count
// the lower middle is the largest value before the upper one: 1, 4, 2, 8 gives (2 + 4) / 2 = 3.
double Median(std::vector<double> values) {
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  if (values.size() % 2) return values[middle];
  const double upper = values[middle];
  return (*std::max_element(values.begin(), values.begin() + middle) + upper) / 2;
}

}  // namespace

SampleRecord AverageReadings(std::span<const SampleRecord> readings, std::string& problem) {
  problem.clear();
  if (readings.empty()) {
    problem = "no reading";
    return {};
  }
  const SampleRecord& first = readings.front();
  for (const SampleRecord& r : readings) {
    // Equal sizes also keep the index into each reading's joinedReflectance in range further down.
    if (r.joinedWavelength != first.joinedWavelength || r.joinedReflectance.size() != first.joinedReflectance.size()) {
      problem = "the readings' joined spectra lie on different wavelengths";
      return {};
    }
  }
  SampleRecord mean = first;
  mean.temperature = MeanOf<float>(readings, [](const SampleRecord& r) { return r.temperature; });
  mean.humidity = MeanOf<float>(readings, [](const SampleRecord& r) { return r.humidity; });
  MeanEach(mean.bandReflectance, readings, [](const SampleRecord& r) { return r.bandReflectance; });
  MeanEach(mean.bandWhite, readings, [](const SampleRecord& r) { return r.bandWhite; });
  MeanEach(mean.bandDark, readings, [](const SampleRecord& r) { return r.bandDark; });
  for (float SampleRecord::*field : {&SampleRecord::x, &SampleRecord::y, &SampleRecord::z, &SampleRecord::lStar,
                                     &SampleRecord::aStar, &SampleRecord::bStar})
    mean.*field = MeanOf<float>(readings, [&](const SampleRecord& r) { return r.*field; });
  for (uint8_t SampleRecord::*field : {&SampleRecord::red, &SampleRecord::green, &SampleRecord::blue})
    mean.*field = MeanOf<uint8_t>(readings, [&](const SampleRecord& r) { return r.*field; });
  MeanChannel(mean.nir, readings, &SampleRecord::nir);
  MeanChannel(mean.vis, readings, &SampleRecord::vis);
  for (size_t i = 0; i < mean.joinedReflectance.size(); ++i)
    mean.joinedReflectance[i] = MeanOf<float>(readings, [&](const SampleRecord& r) { return r.joinedReflectance[i]; });
  return mean;
}

ReadingsAssessment AssessReadings(std::span<const SampleRecord> readings, const SampleRecord& mean, ColourCondition primary) {
  ReadingsAssessment a;
  std::vector<LabValues> labs;
  for (const SampleRecord& r : readings) labs.push_back(ColourUnder(EngineSpectrumOf(r), primary).lab);
  // The colour of the mean spectrum, not the mean of the readings' colours.
  const LabValues meanLab = ColourUnder(EngineSpectrumOf(mean), primary).lab;
  for (const LabValues& lab : labs) a.spread = std::max(a.spread, DeltaE2000(meanLab, lab));
  // Median cannot take an empty list.
  if (labs.empty()) return a;
  std::vector<double> l, aa, b;
  for (const LabValues& lab : labs) l.push_back(lab.l), aa.push_back(lab.a), b.push_back(lab.b);
  const LabValues median{Median(l), Median(aa), Median(b)};
  for (const LabValues& lab : labs) a.fromMedian.push_back(DeltaE2000(median, lab));
  if (labs.size() < 3) return a;
  // Distances 0.2, 0.3, 0.25 and 1.5 have the median 0.275, so the limit is 0.825 and index 3 is
  // listed. With a median of 0, every distance above 0 counts.
  const double typical = Median(a.fromMedian);
  for (size_t i = 0; i < a.fromMedian.size(); ++i)
    if (a.fromMedian[i] > kOutlierFactor * typical) a.outliers.push_back(i);
  return a;
}

}  // namespace orvane
