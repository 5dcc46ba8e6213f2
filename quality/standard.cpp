/*
 * Builds standards, checks them, and turns tolerance sets into text and back. A check returns the
 * first problem it meets as a message, or an empty string, and the check of a whole standard calls
 * those for the name and the tolerance set. Text passes through key-value pairs in both
 * directions, and a set read back must pass the same tolerance check before it is returned. One
 * table of range keys and members serves checking, writing and reading.
 */
#include "quality/standard.h"

#include <charconv>
#include <cmath>

#include "foundation/text_io.h"

namespace orvane {
namespace {

// Longer names only come from files, never from an operator; the bound keeps every line and
// attribute that carries a name short.
constexpr size_t kMaxStandardNameBytes = 1024;

// The code point at the front of text (advancing it), or -1 for bytes that are not UTF-8.
long NextCodePoint(std::string_view& text) {
  // Text must not be empty; the caller's loop sees to that.
  const auto lead = static_cast<unsigned char>(text[0]);
  // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
  // continuation byte, or 0xF8 and above, matches no pattern and gives 0.
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || text.size() < static_cast<size_t>(length)) return -1;
  // The mask strips the length bits. For 0xC3 0xA9 it is 0x7F >> 2 = 0x1F, leaving 3; the loop
  // then makes (3 << 6) | 0x29 = 0xE9.
  long code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next >> 6) != 0x2) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  // The smallest code point each length may carry, indexed by length. The overlong pair 0xC0 0x80
  // decodes to 0, which is below 0x80, and is refused; so are surrogates and codes above 0x10FFFF.
  constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  text.remove_prefix(length);
  return code;
}

// Besides the ASCII controls this covers DEL, the range 0x80 to 0x9F, and the Unicode line and
// paragraph separators.
bool IsControlOrLineBreak(long code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// ΔL* is in neither of these two tests, since it may accompany either pair.
bool AnyCommon(const ToleranceSet& t) { return t.dC || t.dH; }
bool AnyAb(const ToleranceSet& t) { return t.da || t.db; }

// These keys are part of the stored text: renaming one makes sets written earlier unreadable.
constexpr const char* kConditionsKey = "conditions";
constexpr const char* kFormulaKey = "formula";
constexpr const char* kLimitKey = "limit";
constexpr const char* kWarnKey = "warn";
constexpr const char* kMetamerismKey = "mi";

struct RangeField {
  const char* key;
  std::optional<ComponentRange> ToleranceSet::*member;
};
// The order here is the order in which ranges are written. A new component needs an entry here to
// be checked, written and read.
constexpr RangeField kRangeFields[] = {{"dL", &ToleranceSet::dL}, {"dC", &ToleranceSet::dC}, {"dH", &ToleranceSet::dH},
                                       {"da", &ToleranceSet::da}, {"db", &ToleranceSet::db}};

}  // namespace

bool IsValidStandardName(std::string_view name) {
  if (name.empty() || name.size() > kMaxStandardNameBytes) return false;
  while (!name.empty()) {
    const long code = NextCodePoint(name);
    if (code < 0 || code == ',' || IsControlOrLineBreak(code)) return false;
  }
  return true;
}

std::string ToleranceProblem(const ToleranceSet& t) {
  if (t.conditions.empty() || t.conditions.size() > kMaxToleranceConditions)
    return "a tolerance set names one to three conditions";
  // Each condition is compared with the earlier ones only, so every pair is tested once.
  for (size_t i = 0; i < t.conditions.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (t.conditions[i] == t.conditions[j]) return "the condition " + ConditionName(t.conditions[i]) + " is named twice";
  if (!std::isfinite(t.limit) || t.limit <= 0) return "the ΔE limit must be a number above 0";
  if (!std::isfinite(t.warnFraction) || t.warnFraction < 0 || t.warnFraction > 1)
    return "the warning fraction must be a number from 0 to 1";
  for (const RangeField& f : kRangeFields) {
    const auto& range = t.*f.member;
    // Equal bounds are allowed, which makes 0:0 a valid range that only an exact match meets.
    if (range && !(std::isfinite(range->lower) && std::isfinite(range->upper) && range->lower <= range->upper))
      return std::string("the ") + f.key + " limit must be LO:HI with finite LO <= HI";
  }
  if (AnyCommon(t) && AnyAb(t)) return "component limits are either ΔL*, ΔC*ab, ΔH*ab or ΔL*, Δa*, Δb*, not both";
  if (t.metamerismLimit) {
    if (!std::isfinite(*t.metamerismLimit) || *t.metamerismLimit < 0)
      return "the metamerism-index limit must be a number of 0 or more";
    // The index runs from the primary condition to a further one, so a single condition leaves
    // nothing to limit.
    if (t.conditions.size() < 2) return "a metamerism-index limit needs a second condition";
  }
  return "";
}

Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  standard.colour.spectrum = EngineSpectrumOf(sample);
  return standard;
}

Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  standard.colour.lab = lab;
  standard.colour.labCondition = condition;
  // Without a spectrum the colour cannot be recomputed for another condition, so the default is
  // replaced by the given one. StandardProblem refuses a set that names a different condition or
  // more than one.
  standard.tolerance.conditions = {condition};
  return standard;
}

std::string StandardProblem(const Standard& s) {
  if (!IsValidStandardName(s.name))
    return "a standard's name is text without commas, line breaks or control characters (at most " +
           std::to_string(kMaxStandardNameBytes) + " bytes)";
  if (std::string problem = ToleranceProblem(s.tolerance); !problem.empty()) return problem;
  // A spectrum takes precedence: when there is one, lab and labCondition are not examined.
  if (!s.colour.spectrum) {
    const LabValues& lab = s.colour.lab;
    if (!std::isfinite(lab.l) || !std::isfinite(lab.a) || !std::isfinite(lab.b)) return "L*, a*, b* must be numbers";
    if (s.tolerance.conditions.size() != 1 || !(s.tolerance.conditions[0] == s.colour.labCondition))
      return "a standard of L*, a*, b* under " + ConditionName(s.colour.labCondition) +
             " can be judged under that condition only";
  } else {
    for (double v : *s.colour.spectrum)
      if (!std::isfinite(v)) return "the standard's spectrum holds a value that is not a number";
  }
  return "";
}

std::string ConditionList(const std::vector<ColourCondition>& conditions) {
  std::string out;
  for (const ColourCondition& c : conditions) {
    if (!out.empty()) out += ' ';
    out += ConditionName(c);
  }
  return out;
}

std::optional<std::vector<ColourCondition>> ParseConditionList(std::string_view text) {
  std::vector<ColourCondition> conditions;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    // With no space left, the position is npos and substr takes all the rest. Empty pieces are
    // skipped, so "D65/10  A/2" with two spaces still gives two conditions.
    const std::string_view name = text.substr(0, space);
    if (!name.empty()) {
      const std::optional<ColourCondition> c = ParseCondition(name);
      // The count is tested before adding, so a fourth name fails the whole list. Repeated names
      // pass here and are caught by ToleranceProblem.
      if (!c || conditions.size() == kMaxToleranceConditions) return std::nullopt;
      conditions.push_back(*c);
    }
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  if (conditions.empty()) return std::nullopt;
  return conditions;
}

std::string ExactNumber(double value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back to the same double,
  // whatever the locale: 0.1 becomes "0.1", not seventeen digits.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : FormatC("%.17g", value);
}

std::optional<double> ParseFiniteNumber(std::string_view text) {
  // from_chars does not take a leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end test refuses trailing text, as in "1.5x". The finite test is needed because from_chars
  // accepts "inf" and "nan".
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<ComponentRange> ParseComponentRange(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<double> lower = ParseFiniteNumber(text.substr(0, colon));
  // A second colon stays in this part and fails as a number, so "1:2:3" is refused.
  const std::optional<double> upper = ParseFiniteNumber(text.substr(colon + 1));
  if (!lower || !upper || *lower > *upper) return std::nullopt;
  return ComponentRange{*lower, *upper};
}

std::vector<std::pair<std::string, std::string>> ToleranceFields(const ToleranceSet& t) {
  // These four are written for every set. Ranges and the metamerism limit follow only when set, so
  // a missing key means no such limit.
  std::vector<std::pair<std::string, std::string>> fields = {
      {kConditionsKey, ConditionList(t.conditions)},
      {kFormulaKey, FormulaName(t.formula)},
      {kLimitKey, ExactNumber(t.limit)},
      {kWarnKey, ExactNumber(t.warnFraction)}};
  for (const RangeField& f : kRangeFields)
    if (const auto& range = t.*f.member) fields.emplace_back(f.key, ExactNumber(range->lower) + ":" + ExactNumber(range->upper));
  if (t.metamerismLimit) fields.emplace_back(kMetamerismKey, ExactNumber(*t.metamerismLimit));
  return fields;
}

std::optional<ToleranceSet> ToleranceFromFields(const std::vector<std::pair<std::string, std::string>>& fields) {
  ToleranceSet t;
  // The set starts with default values, which cannot show whether a field was read, hence the
  // flags for required fields and their repeats. Optional members show it by holding a value.
  bool haveConditions = false, haveFormula = false, haveLimit = false, haveWarn = false;
  for (const auto& [key, value] : fields) {
    if (key == kConditionsKey) {
      auto conditions = ParseConditionList(value);
      if (!conditions || haveConditions) return std::nullopt;
      t.conditions = std::move(*conditions);
      haveConditions = true;
    } else if (key == kFormulaKey) {
      auto formula = ParseFormula(value);
      if (!formula || haveFormula) return std::nullopt;
      t.formula = *formula;
      haveFormula = true;
    } else if (key == kLimitKey || key == kWarnKey || key == kMetamerismKey) {
      const std::optional<double> number = ParseFiniteNumber(value);
      if (!number) return std::nullopt;
      if (key == kLimitKey) {
        if (haveLimit) return std::nullopt;
        t.limit = *number, haveLimit = true;
      } else if (key == kWarnKey) {
        if (haveWarn) return std::nullopt;
        t.warnFraction = *number, haveWarn = true;
      } else {
        if (t.metamerismLimit) return std::nullopt;
        t.metamerismLimit = *number;
      }
    } else {
      // A field not known is refused rather than dropped: it could be a limit of a later version.
      const RangeField* field = nullptr;
      for (const RangeField& f : kRangeFields)
        if (key == f.key) field = &f;
      const std::optional<ComponentRange> range = ParseComponentRange(value);
      // The order matters: field is null for an unknown key and must be tested before it is used
      // to look for a repeat.
      if (!field || !range || t.*field->member) return std::nullopt;
      t.*field->member = *range;
    }
  }
  // Fields that are valid one by one can still clash, such as dC with da, or mi with a single
  // condition, so the finished set is checked as a whole.
  if (!haveConditions || !haveFormula || !haveLimit || !haveWarn || !ToleranceProblem(t).empty()) return std::nullopt;
  return t;
}

std::string FormatToleranceSet(const ToleranceSet& t) {
  std::string out;
  for (const auto& [key, value] : ToleranceFields(t)) out += key + "=" + value + "\n";
  return out;
}

std::optional<ToleranceSet> ParseToleranceSet(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    if (end == std::string_view::npos) break;
    // The newline is removed with its line, so "limit=1\n" ends the loop after one field. An empty
    // line elsewhere has no "=" and fails the parse.
    text.remove_prefix(end + 1);
  }
  return ToleranceFromFields(fields);
}

}  // namespace orvane
