#include "spectral/reflectance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "spectral/cie_tables.h"

namespace orvane {
namespace {

constexpr double kNoDistance = 1e20;
constexpr double kNeighbourRangeNm = 100.0;
constexpr double kLongestGridNm = 100000.0;  // beyond any instrument; guards corrupted files
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

bool IsPixel(int32_t index) { return index >= 0 && index < PixelCount; }

// Signal 600, white 1100 and dark 100 give 0.5. The division is in floating point, so white equal
// to dark yields inf or nan and does not stop the program.
float Ratio(float signal, float white, float dark) { return (signal - dark) / (white - dark); }

// Scales the count up to what a perfect reflector would give: 800 counts from a 50 % standard
// become 1600.
float BandWhite(int32_t whiteSignal, float whiteStandardPercent) {
  return static_cast<float>(whiteSignal) / (whiteStandardPercent / 100.0f);
}

// Nearest source point below t (earliest on a tie) and at or above t (latest on a tie), within
// the neighbour range; -1 when there is none.
void FindNeighbours(std::span<const float> x, size_t count, double t, ptrdiff_t& lower,
                    ptrdiff_t& upper) {
  // Both scans cover the whole list, so x needs no order. The strict comparison keeps the first of
  // equal distances, hence the scan direction settles ties; a nan wavelength fails the tests and
  // is not picked.
  lower = -1;
  upper = -1;
  double bestLower = kNoDistance;
  for (size_t i = 0; i < count; ++i) {
    double d = t - x[i];
    if (x[i] < t && d < kNeighbourRangeNm && d < bestLower) {
      bestLower = d;
      lower = static_cast<ptrdiff_t>(i);
    }
  }
  double bestUpper = kNoDistance;
  for (size_t i = count; i-- > 0;) {
    double d = x[i] - t;
    if (x[i] >= t && d < kNeighbourRangeNm && d < bestUpper) {
      bestUpper = d;
      upper = static_cast<ptrdiff_t>(i);
    }
  }
}

// The same choice as FindNeighbours for wavelengths in non-decreasing order (every joined
// spectrum the instrument gives), without scanning the whole list. cursor carries the first
// index at or above the previous grid value, so a rising grid walks the list once.
void FindNeighboursSorted(std::span<const float> x, size_t count, double t, size_t& cursor, ptrdiff_t& lower,
                          ptrdiff_t& upper) {
  lower = -1;
  upper = -1;
  const float* begin = x.data();
  const float* end = begin + count;
  if (cursor > count || (cursor > 0 && !(x[cursor - 1] < t))) {
    cursor = std::lower_bound(begin, end, t, [](float v, double t) { return v < t; }) - begin;
  } else {
    while (cursor < count && x[cursor] < t) ++cursor;
  }
  const float* atOrAbove = begin + cursor;
  if (atOrAbove != begin) {
    const float* q = atOrAbove - 1;
    while (q != begin && *(q - 1) == *q) --q;
    if (t - *q < kNeighbourRangeNm) lower = q - begin;
  }
  if (atOrAbove != end) {
    const float* q = atOrAbove;
    while (q + 1 != end && *(q + 1) == *q) ++q;
    if (*q - t < kNeighbourRangeNm) upper = q - begin;
  }
}

// False also for a list holding a wavelength that is not a number.
bool InRisingOrder(std::span<const float> x, size_t count) {
  for (size_t i = 1; i < count; ++i)
    if (!(x[i - 1] <= x[i])) return false;
  return true;
}

// valueAt(i) is the source value of point i as a double; it is asked for the two neighbours only.
// cursor is null for a list that is not in rising order.
template <typename ValueAt>
double Interpolate(std::span<const float> x, size_t count, size_t* cursor, double t, const ValueAt& valueAt) {
  ptrdiff_t lower, upper;
  if (cursor) {
    FindNeighboursSorted(x, count, t, *cursor, lower, upper);
  } else {
    FindNeighbours(x, count, t, lower, upper);
  }
  if (lower < 0 && upper < 0) return 0.0;
  // A grid value on a source point takes that point's value as it is: through the formula the
  // slope times the distance may come out a hair below it, and ResampleInteger would then cut
  // 7 to 6.
  if (upper >= 0 && static_cast<double>(x[upper]) == t) return valueAt(upper);
  if (lower < 0) return valueAt(upper);
  if (upper < 0) return valueAt(lower);
  double yl = valueAt(lower);
  double yu = valueAt(upper);
  double xl = x[lower];
  return yl + (yu - yl) / (static_cast<double>(x[upper]) - xl) * (t - xl);
}

template <typename Value>
auto ValuesOf(std::span<const Value> values) {
  return [values](ptrdiff_t i) { return static_cast<double>(values[i]); };
}

// Converting nan or an out-of-range double to an integer is undefined behaviour, so these cases
// are settled before the cast.
int32_t TruncateToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The first count points' values (valueAt(i)) at each grid wavelength, converted by convert; a
// rising list of wavelengths is walked once.
template <typename Out, typename ValueAt, typename Convert>
std::vector<Out> ResampleBy(std::span<const float> wavelengths, size_t count, std::span<const float> grid,
                            const ValueAt& valueAt, const Convert& convert) {
  size_t cursor = 0;
  size_t* cursorIfSorted = InRisingOrder(wavelengths, count) ? &cursor : nullptr;
  std::vector<Out> out;
  out.reserve(grid.size());
  for (float t : grid) out.push_back(convert(Interpolate(wavelengths, count, cursorIfSorted, t, valueAt)));
  return out;
}

float ToFloat(double value) { return static_cast<float>(value); }

}  // namespace

float PixelReflectance(int32_t signal, int32_t white, int32_t dark) {
  return Ratio(static_cast<float>(signal), static_cast<float>(white), static_cast<float>(dark));
}

void ComputePixelReflectances(ChannelData& channel) {
  for (int i = 0; i < PixelCount; ++i) {
    channel.reflectance[i] = PixelReflectance(channel.signal[i], channel.white[i], channel.dark[i]);
  }
}

void ComputeBandValues(SampleRecord& record, const BandInts& bandPixel, const BandTables& tables) {
  for (int k = 0; k < BandCount; ++k) {
    int32_t p = bandPixel[k];
    record.bandPixel[k] = p;
    // The index is stored even when it is no pixel, so CustomBandReflectance meets the same index
    // later and also answers nan for that band.
    if (!IsPixel(p)) {
      record.bandWhite[k] = record.bandDark[k] = record.bandReflectance[k] = kNotANumber;
      continue;
    }
    float white = BandWhite(record.vis.white[p], tables.whiteStandard[k]);
    float dark = static_cast<float>(record.vis.dark[p]);
    float signal = static_cast<float>(record.vis.signal[p]);
    // With dark 100 and signal 90 the band reflectance becomes 0 instead of slightly negative.
    if (dark > signal) signal = std::trunc(dark);  // a signal below dark counts as dark
    record.bandWhite[k] = white;
    record.bandDark[k] = dark;
    record.bandReflectance[k] = Ratio(signal, white, dark);
  }
}

BandFloats CustomBandReflectance(const SampleRecord& record, const CustomReference& reference,
                                 const BandTables& tables) {
  BandFloats reflectance{};
  for (int k = 0; k < BandCount; ++k) {
    int32_t p = record.bandPixel[k];
    if (!IsPixel(p)) {
      reflectance[k] = kNotANumber;
      continue;
    }
    // The fallback bandWhite was already scaled by ComputeBandValues, so only the custom count
    // goes through BandWhite. The signal is not raised to dark here, so the result can be
    // negative.
    float white = reference.visWhite[p] != 0 ? BandWhite(reference.visWhite[p], tables.whiteStandard[k])
                                             : record.bandWhite[k];
    float dark = reference.visDark[p] != 0 ? static_cast<float>(reference.visDark[p])
                                           : record.bandDark[k];
    reflectance[k] = Ratio(static_cast<float>(record.vis.signal[p]), white, dark);
  }
  return reflectance;
}

// VIS gives visJoin + 1 points and NIR gives 256 - nirJoin: 200 and 10 make 201 + 246 = 447. The
// smallest valid pair still gives 2, so 0 means an index out of range.
int JoinedPointCount(int32_t visJoin, int32_t nirJoin) {
  if (!IsPixel(visJoin) || !IsPixel(nirJoin)) return 0;
  return std::max(0, visJoin - nirJoin + PixelCount + 1);
}

void JoinSpectra(int32_t visJoin, int32_t nirJoin, const PixelFloats& visWavelengths,
                 const PixelInts& visSignal, const PixelInts& visWhite, const PixelInts& visDark,
                 const PixelFloats& nirWavelengths, const PixelInts& nirSignal,
                 const PixelInts& nirWhite, const PixelInts& nirDark,
                 std::vector<float>& outWavelengths, std::vector<float>& outReflectances) {
  int count = JoinedPointCount(visJoin, nirJoin);
  // Must come before the seam is computed, since it keeps bad indices from reaching the arrays.
  if (count == 0) return;
  float seamVis = PixelReflectance(visSignal[visJoin], visWhite[visJoin], visDark[visJoin]);
  float seamNir = PixelReflectance(nirSignal[nirJoin], nirWhite[nirJoin], nirDark[nirJoin]);
  // A seam of 0.50 in VIS and 0.46 in NIR lifts every NIR point by 0.04. If white equals dark at
  // either seam pixel, the offset is not finite and neither is any NIR value.
  float offset = seamVis - seamNir;
  outWavelengths.reserve(outWavelengths.size() + count);
  outReflectances.reserve(outReflectances.size() + count);
  for (int k = 0; k <= visJoin; ++k) {
    outWavelengths.push_back(visWavelengths[k]);
    outReflectances.push_back(PixelReflectance(visSignal[k], visWhite[k], visDark[k]));
  }
  for (int j = nirJoin; j < PixelCount; ++j) {
    outWavelengths.push_back(nirWavelengths[j]);
    outReflectances.push_back(PixelReflectance(nirSignal[j], nirWhite[j], nirDark[j]) + offset);
  }
}

// The VIS join is settled first because the NIR search depends on its wavelength. With VIS at
// 699.8, a NIR pixel at 699.5 is passed over for one at 700.4, so wavelengths rise across the
// seam.
void ChooseJoinIndices(const PixelFloats& nirWavelengths, const PixelFloats& visWavelengths,
                       int32_t& visJoin, int32_t& nirJoin) {
  double best = kNoDistance;
  visJoin = 0;
  for (int i = 0; i < PixelCount; ++i) {
    double distance = std::fabs(kJoinWavelengthNm - visWavelengths[i]);
    if (distance < best) {
      best = distance;
      visJoin = i;
    }
  }
  best = kNoDistance;
  nirJoin = 0;
  for (int j = 0; j < PixelCount; ++j) {
    if (!(nirWavelengths[j] > visWavelengths[visJoin])) continue;
    double distance = std::fabs(kJoinWavelengthNm - nirWavelengths[j]);
    if (distance < best) {
      best = distance;
      nirJoin = j;
    }
  }
}

std::vector<float> EqualIntervalGrid(std::span<const float> wavelengths) {
  std::vector<float> grid;
  if (wavelengths.empty()) return grid;
  double first = std::trunc(static_cast<double>(wavelengths.front()));
  double last = std::trunc(static_cast<double>(wavelengths.back()));
  // Checked before the loop, which would not end for an infinite last value.
  if (!std::isfinite(first) || !std::isfinite(last) || last - first > kLongestGridNm) return grid;
  // From 350.7 to 352.2 the grid is 351, 352. Only the two end wavelengths count, so a falling
  // list gives an empty grid.
  for (double value = first + 1; value <= last; value += 1) grid.push_back(static_cast<float>(value));
  return grid;
}

std::vector<float> ResampleReal(std::span<const float> wavelengths, std::span<const float> grid,
                                std::span<const float> values) {
  return ResampleBy<float>(wavelengths, std::min(wavelengths.size(), values.size()), grid, ValuesOf(values), ToFloat);
}

std::vector<int32_t> ResampleInteger(std::span<const float> wavelengths,
                                     std::span<const float> grid,
                                     std::span<const int32_t> values) {
  return ResampleBy<int32_t>(wavelengths, std::min(wavelengths.size(), values.size()), grid, ValuesOf(values),
                             TruncateToInt32);
}

double WhitePlatePercent(double nm) {
  const double position = (nm - kWhiteStandardFineFirstNm) / kWhiteStandardFineStepNm;
  if (position <= 0) return kWhiteStandardFine.front();
  if (position >= kWhiteStandardFineRows - 1) return kWhiteStandardFine.back();
  const int row = static_cast<int>(position);
  const double t = position - row;
  return kWhiteStandardFine[row] + t * (kWhiteStandardFine[row + 1] - kWhiteStandardFine[row]);
}

std::vector<float> PerfectReflectorPercent(const SampleRecord& sample, std::span<const float> grid) {
  const std::span<const float> wavelengths = sample.joinedWavelength;
  const std::span<const float> reflectances = sample.joinedReflectance;
  const size_t count = std::min(wavelengths.size(), reflectances.size());
  // Rounded to single precision point by point, as a resampled list of percent values is.
  auto percentAt = [&](ptrdiff_t i) {
    return static_cast<double>(static_cast<float>(reflectances[i] * WhitePlatePercent(wavelengths[i])));
  };
  return ResampleBy<float>(wavelengths, count, grid, percentAt, ToFloat);
}

}  // namespace orvane
