// Standards and their tolerance sets as plain records, the rules their names and values follow,
// and the tolerance set's own text form (recorded with each evaluation and carried in exported
// files), which reads back to the same values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spectral/colour_conditions.h"
#include "spectral/colour_difference.h"
#include "spectral/colour_engine.h"
#include "spectral/colour_formulas.h"
#include "spectral/sample_record.h"

namespace orvane {

constexpr size_t kMaxToleranceConditions = 3;
constexpr double kDefaultDeltaELimit = 1.0;
constexpr double kDefaultWarnFraction = 0.8;

// A bound on one colour-difference component: lower <= value <= upper passes.
struct ComponentRange {
  double lower = 0, upper = 0;
  friend bool operator==(const ComponentRange&, const ComponentRange&) = default;
};

struct ToleranceSet {
  std::vector<ColourCondition> conditions = std::vector<ColourCondition>(1);  // D65/10; the first is the primary
  DeltaEFormula formula;
  double limit = kDefaultDeltaELimit;
  double warnFraction = kDefaultWarnFraction;  // a warning above limit * warnFraction
  // Component limits: ΔL* with either ΔC*ab and ΔH*ab or Δa* and Δb*.
  std::optional<ComponentRange> dL, dC, dH, da, db;
  // Metamerism index from the primary to each further condition.
  std::optional<double> metamerismLimit;
};

// The colour a standard is judged against: a spectrum, or L*a*b* under one condition only.
struct StandardColour {
  std::optional<EngineSpectrum> spectrum;
  LabValues lab;                 // when there is no spectrum
  ColourCondition labCondition;  // the one condition lab is under
};

struct Standard {
  std::string name;
  std::string note;
  std::string createdAt;  // "YYYY/MM/DD HH:MM:SS", local time, as sample files write it
  StandardColour colour;
  ToleranceSet tolerance;
};

// A standard from a stored sample (its spectrum as the colour engine computes it), or from L*,
// a*, b* under one condition (then judged under that condition only); default tolerance sets.
Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt);
Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt);

// Any text but commas, line breaks and control characters; not empty, valid UTF-8.
bool IsValidStandardName(std::string_view name);
// What is wrong with the standard (its name, its tolerance set, conditions a L*a*b* standard
// cannot be judged under), or "" when nothing is.
std::string StandardProblem(const Standard& standard);
std::string ToleranceProblem(const ToleranceSet& tolerance);

// "D65/10 A/2": the conditions separated by spaces, and its inverse (nullopt for an unknown
// name, none at all, or more than kMaxToleranceConditions).
std::string ConditionList(const std::vector<ColourCondition>& conditions);
std::optional<std::vector<ColourCondition>> ParseConditionList(std::string_view text);

// One "key=value" per line, numbers in the shortest form that reads back exactly.
std::string FormatToleranceSet(const ToleranceSet& tolerance);
std::optional<ToleranceSet> ParseToleranceSet(std::string_view text);
// The same as name-value pairs (the lines of FormatToleranceSet split at "=").
std::vector<std::pair<std::string, std::string>> ToleranceFields(const ToleranceSet& tolerance);
std::optional<ToleranceSet> ToleranceFromFields(const std::vector<std::pair<std::string, std::string>>& fields);

// "LO:HI" for a component range (finite numbers, LO <= HI).
std::optional<ComponentRange> ParseComponentRange(std::string_view text);
// A finite number with "." as the decimal mark and nothing else around it.
std::optional<double> ParseFiniteNumber(std::string_view text);
// The shortest "%.17g"-exact text of a number.
std::string ExactNumber(double value);

}  // namespace orvane
