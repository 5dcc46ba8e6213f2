/*
 * Converts illuminants, observers and their pairs to and from short text, and lists the pairs. One
 * name table serves both directions of the illuminant text and also sets the order of the
 * condition list, which is built at compile time.
 */
#include "spectral/colour_conditions.h"

#include <array>

namespace orvane {
namespace {

constexpr std::array<std::pair<Illuminant, std::string_view>, 8> kIlluminantNames = {{
    {Illuminant::A, "A"},
    {Illuminant::C, "C"},
    {Illuminant::D50, "D50"},
    {Illuminant::D65, "D65"},
    {Illuminant::F2, "F2"},
    {Illuminant::F7, "F7"},
    {Illuminant::F11, "F11"},
    {Illuminant::F12, "F12"},
}};

// Two entries per table row, 8 × 2 = 16, fill the array exactly. With more rows the index would
// run past the end, which constant evaluation rejects at compile time.
constexpr std::array<ColourCondition, 16> MakeAllConditions() {
  std::array<ColourCondition, 16> all{};
  size_t i = 0;
  for (const auto& [illuminant, name] : kIlluminantNames) {
    all[i++] = {illuminant, Observer::Deg2};
    all[i++] = {illuminant, Observer::Deg10};
  }
  return all;
}

constexpr std::array<ColourCondition, 16> kAllConditions = MakeAllConditions();

}  // namespace

std::string_view IlluminantName(Illuminant illuminant) {
  for (const auto& [value, name] : kIlluminantNames)
    if (value == illuminant) return name;
  // Reached only by a value that is not in the table; ParseIlluminant does not read "?" back.
  return "?";
}

std::optional<Illuminant> ParseIlluminant(std::string_view text) {
  for (const auto& [value, name] : kIlluminantNames)
    if (name == text) return value;
  return std::nullopt;
}

int ObserverDegrees(Observer observer) { return observer == Observer::Deg2 ? 2 : 10; }

std::optional<Observer> ParseObserver(std::string_view text) {
  if (text == "2") return Observer::Deg2;
  if (text == "10") return Observer::Deg10;
  return std::nullopt;
}

std::string ConditionName(ColourCondition condition) {
  return std::string(IlluminantName(condition.illuminant)) + "/" +
         std::to_string(ObserverDegrees(condition.observer));
}

std::optional<ColourCondition> ParseCondition(std::string_view text) {
  // "D65/10" splits at index 3 into "D65" and "10". A second slash stays in the observer part, so
  // "D65/10/2" fails in ParseObserver.
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<Illuminant> illuminant = ParseIlluminant(text.substr(0, slash));
  const std::optional<Observer> observer = ParseObserver(text.substr(slash + 1));
  if (!illuminant || !observer) return std::nullopt;
  return ColourCondition{*illuminant, *observer};
}

std::span<const ColourCondition> AllConditions() { return kAllConditions; }

}  // namespace orvane
