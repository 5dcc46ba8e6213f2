/*
 * Judges a sample's spectrum against a standard. Under each condition of the tolerance set both
 * colours become L*a*b*, and their difference gives a verdict; the verdicts are then combined into
 * one. EvaluateSample copies the standard's colour and tolerance set into the record, so
 * RecomputeEvaluation can repeat the calculation after the standard has been edited.
 */
#include "quality/evaluation.h"

#include "spectral/metamerism.h"

namespace orvane {

LabValues StandardLab(const StandardColour& colour, ColourCondition condition) {
  return colour.spectrum ? ColourUnder(*colour.spectrum, condition).lab : colour.lab;
}

// tolerance.conditions must not be empty when the standard has a spectrum, as its first entry is
// the primary condition.
Evaluation EvaluateSpectrum(const StandardColour& standard, const ToleranceSet& tolerance,
                            const EngineSpectrum& sample) {
  Evaluation e;
  std::vector<Verdict> verdicts;
  for (const ColourCondition& condition : tolerance.conditions) {
    ConditionResult r;
    r.condition = condition;
    r.standardLab = StandardLab(standard, condition);
    r.sampleLab = ColourUnder(sample, condition).lab;
    r.components = ComputeColourDifference(r.standardLab, r.sampleLab);
    r.deltaE = DeltaE(tolerance.formula, r.standardLab, r.sampleLab);
    r.verdict = ConditionVerdict(tolerance, r.components, r.deltaE);
    verdicts.push_back(r.verdict);
    e.conditions.push_back(r);
  }
  if (standard.spectrum) {
    const ColourCondition primary = tolerance.conditions.front();
    // Starts at 1 because the primary is the reference: three conditions give two indexes, and
    // metamerism[k] belongs to conditions[k + 1]. QcDatabase stores them by that rule.
    for (size_t i = 1; i < tolerance.conditions.size(); ++i) {
      MetamerismResult m;
      m.condition = tolerance.conditions[i];
      m.index = MetamerismIndex(*standard.spectrum, sample, primary, m.condition, tolerance.formula);
      m.verdict = MetamerismVerdict(tolerance, m.index);
      verdicts.push_back(m.verdict);
      e.metamerism.push_back(m);
    }
  }
  e.verdict = OverallVerdict(verdicts);
  return e;
}

EvaluationRecord EvaluateSample(const Standard& standard, const SampleRecord& sample, std::string sampleFile,
                                std::string time) {
  EvaluationRecord r;
  r.sampleFile = std::move(sampleFile);
  r.sampleName = sample.name;
  r.standardName = standard.name;
  r.time = std::move(time);
  r.standardColour = standard.colour;
  r.tolerance = standard.tolerance;
  r.result = EvaluateSpectrum(standard.colour, standard.tolerance, EngineSpectrumOf(sample));
  return r;
}

Evaluation RecomputeEvaluation(const EvaluationRecord& record, const SampleRecord& sample) {
  return EvaluateSpectrum(record.standardColour, record.tolerance, EngineSpectrumOf(sample));
}

}  // namespace orvane
