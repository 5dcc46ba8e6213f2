// Viewing conditions of the colour engine: one of eight CIE illuminants with the CIE 1931 2° or
// the CIE 1964 10° standard observer, written "D65/10", "A/2", "F11/10".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

enum class Illuminant { A, C, D50, D65, F2, F7, F11, F12 };
enum class Observer { Deg2, Deg10 };  // CIE 1931 2°, CIE 1964 10°

struct ColourCondition {
  Illuminant illuminant = Illuminant::D65;
  Observer observer = Observer::Deg10;
  friend bool operator==(const ColourCondition&, const ColourCondition&) = default;
};

std::string_view IlluminantName(Illuminant illuminant);     // "D65"
std::optional<Illuminant> ParseIlluminant(std::string_view text);  // exact names only
int ObserverDegrees(Observer observer);                     // 2 or 10
std::optional<Observer> ParseObserver(std::string_view text);      // "2" or "10"

std::string ConditionName(ColourCondition condition);                  // "D65/10", "A/2"
std::optional<ColourCondition> ParseCondition(std::string_view text);  // its inverse
// The 16 conditions, illuminant-major: A/2, A/10, C/2, ..., F12/10.
std::span<const ColourCondition> AllConditions();

}  // namespace orvane
