// A standard by typed L*, a*, b* under one condition, for the quality-control window; nullopt
// when cancelled. What the operator typed is checked by quality/'s rules before it is taken.
#pragma once

#include <optional>
#include <string>

#include "quality/standard.h"

class QWidget;

namespace orvane {

struct LabEntry {
  std::string name;
  LabValues lab;
  ColourCondition condition;
};

std::optional<LabEntry> RunLabDialog(QWidget* parent);

}  // namespace orvane
