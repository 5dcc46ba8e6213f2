#include "quality/tolerance_outline.h"

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

constexpr double kFarthest = 1000;
constexpr int kBisections = 80;

}  // namespace

std::vector<AbPoint> ToleranceOutline(const DeltaEFormula& formula, const LabValues& standard, double limit, int points) {
  std::vector<AbPoint> outline;
  if (points <= 0 || !(limit > 0)) return outline;
  for (int i = 0; i < points; ++i) {
    const double angle = 2 * std::numbers::pi * i / points;
    const double ca = std::cos(angle), sa = std::sin(angle);
    auto deltaE = [&](double r) { return DeltaE(formula, standard, {standard.l, standard.a + r * ca, standard.b + r * sa}); };
    double low = 0, high = limit;
    while (high < kFarthest && deltaE(high) < limit) low = high, high = std::min(high * 2, kFarthest);
    if (deltaE(high) < limit) {
      outline.push_back({high * ca, high * sa});
      continue;
    }
    for (int b = 0; b < kBisections && high - low > 1e-12; ++b) {
      const double middle = (low + high) / 2;
      (deltaE(middle) < limit ? low : high) = middle;
    }
    const double r = (low + high) / 2;
    outline.push_back({r * ca, r * sa});
  }
  return outline;
}

}  // namespace orvane
