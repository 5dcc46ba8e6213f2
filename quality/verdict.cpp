#include "quality/verdict.h"

#include <algorithm>

namespace orvane {

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "合格";
    case Verdict::Warn: return "注意";
    case Verdict::Fail: return "不合格";
  }
  return "";
}

std::string_view VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "pass";
    case Verdict::Warn: return "warn";
    case Verdict::Fail: return "fail";
  }
  return "";
}

Verdict Worse(Verdict a, Verdict b) { return std::max(a, b); }

bool WithinUpper(double value, double limit) { return value <= limit; }

bool WithinRange(double value, const ComponentRange& range) { return value >= range.lower && value <= range.upper; }

Verdict ConditionVerdict(const ToleranceSet& t, const ColourDifference& d, double deltaE) {
  if (!WithinUpper(deltaE, t.limit)) return Verdict::Fail;
  const std::pair<const std::optional<ComponentRange>*, double> components[] = {
      {&t.dL, d.dL}, {&t.dC, d.dC}, {&t.dH, d.dH}, {&t.da, d.da}, {&t.db, d.db}};
  for (const auto& [range, value] : components)
    if (*range && !WithinRange(value, **range)) return Verdict::Fail;
  return WithinUpper(deltaE, t.limit * t.warnFraction) ? Verdict::Pass : Verdict::Warn;
}

Verdict MetamerismVerdict(const ToleranceSet& t, double index) {
  return !t.metamerismLimit || WithinUpper(index, *t.metamerismLimit) ? Verdict::Pass : Verdict::Fail;
}

Verdict OverallVerdict(std::span<const Verdict> verdicts) {
  Verdict worst = Verdict::Pass;
  for (Verdict v : verdicts) worst = Worse(worst, v);
  return worst;
}

}  // namespace orvane
