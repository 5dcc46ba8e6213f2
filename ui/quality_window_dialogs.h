// The quality-control window's two input dialogs: a standard by typed L*, a*, b* under one
// condition, and a standard's tolerance set. Each gives nullopt when cancelled; what the
// operator typed is checked by quality/'s rules before it is accepted.
#pragma once

#include <optional>

#include "quality/standard.h"

class QWidget;

namespace orvane {

struct LabEntry;

std::optional<LabEntry> RunLabDialog(QWidget* parent);
std::optional<ToleranceSet> RunToleranceDialog(const Standard& standard, QWidget* parent);

// The dialog's texts read into a tolerance set: conditions "D65/10 A/10", formula as for
// deltae --formula, limit, warning percent, component ranges "LO:HI" (empty: none) in the order
// ΔL*, ΔC*ab, ΔH*ab, Δa*, Δb*, and the metamerism-index limit (empty: none). "" in problem,
// or what is wrong.
struct ToleranceTexts {
  std::string conditions, formula, limit, warnPercent;
  std::string ranges[5];
  std::string metamerismLimit;
};
ToleranceTexts TextsOf(const ToleranceSet& tolerance);
std::optional<ToleranceSet> ToleranceOf(const ToleranceTexts& texts, std::string& problem);

}  // namespace orvane
