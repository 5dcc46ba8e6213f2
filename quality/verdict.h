// The verdict rules: per condition "不合格" when ΔE or a component is outside its limit,
// "注意" above the warning fraction of the limit, otherwise "合格"; a value exactly at a limit
// passes it. The sample's verdict is the worst of its conditions, and "不合格" when a
// metamerism index exceeds its limit.
#pragma once

#include <span>
#include <string_view>

#include "quality/standard.h"
#include "spectral/colour_difference.h"

namespace orvane {

// Ordered from best to worst.
enum class Verdict { Pass = 0, Warn = 1, Fail = 2 };

std::string_view VerdictText(Verdict verdict);  // "合格", "注意", "不合格"
std::string_view VerdictWord(Verdict verdict);  // "pass", "warn", "fail"

Verdict Worse(Verdict a, Verdict b);
// A number that is not one (NaN) is never within a limit.
bool WithinUpper(double value, double limit);
bool WithinRange(double value, const ComponentRange& range);

// The verdict of one condition from its components and ΔE.
Verdict ConditionVerdict(const ToleranceSet& tolerance, const ColourDifference& components, double deltaE);
// The verdict of a metamerism index.
Verdict MetamerismVerdict(const ToleranceSet& tolerance, double index);
// The worst of the conditions' and the metamerism indices' verdicts.
Verdict OverallVerdict(std::span<const Verdict> verdicts);

}  // namespace orvane
