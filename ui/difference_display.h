// The colour difference of the shown sample against the comparison sample, beside the result
// fields: ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab, ΔE*ab and ΔE00 with "%.2f", the tolerance on ΔE00 and
// the verdict. Shown only while a comparison sample is loaded and its curve is shown.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "spectral/colour_difference.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace orvane {

constexpr const char* kPassText = "合格";
constexpr const char* kFailText = "不合格";
constexpr const char* kToleranceLabelText = "許容差";

// ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab, ΔE*ab, ΔE00, in that order.
constexpr int kDifferenceFieldCount = 7;
using DifferenceTexts = std::array<std::string, kDifferenceFieldCount>;

struct DifferenceControls {
  std::array<QLabel*, kDifferenceFieldCount> names{};
  std::array<QLabel*, kDifferenceFieldCount> values{};
  QLabel* toleranceLabel = nullptr;
  QLineEdit* tolerance = nullptr;
  QLabel* verdict = nullptr;
};

DifferenceTexts FormatDifferenceTexts(const ColourDifference& difference);

// Shows the values and the verdict on tolerance, or hides every control (nullopt).
void ShowDifference(const DifferenceControls& controls, const std::optional<ColourDifference>& difference,
                    double tolerance);

}  // namespace orvane
