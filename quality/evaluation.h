// A sample judged against a standard under a tolerance set: per condition the differences,
// ΔE and its verdict, the metamerism index from the primary to each further condition, and the
// overall verdict. The same inputs always give the same numbers, so a recorded evaluation can
// be recomputed from its sample file and the tolerance set and standard colour recorded with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quality/standard.h"
#include "quality/verdict.h"
#include "spectral/colour_engine.h"
#include "spectral/sample_record.h"

namespace orvane {

struct ConditionResult {
  ColourCondition condition;
  LabValues standardLab, sampleLab;
  ColourDifference components;  // ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab (its dEab and dE00 as computed)
  double deltaE = 0;            // by the tolerance set's formula
  Verdict verdict = Verdict::Pass;
};

struct MetamerismResult {
  ColourCondition condition;  // the test condition; the reference is the primary
  double index = 0;
  Verdict verdict = Verdict::Pass;
};

struct Evaluation {
  std::vector<ConditionResult> conditions;   // in the tolerance set's order
  std::vector<MetamerismResult> metamerism;  // for conditions[1..], standards with a spectrum
  Verdict verdict = Verdict::Pass;
};

// What is recorded about one evaluation besides its results.
struct EvaluationRecord {
  long long id = 0;
  std::string sampleFile;  // the file name in DataBase, or the path given for another file
  std::string sampleName;
  std::string standardName;
  std::string time;         // "YYYY/MM/DD HH:MM:SS", local time
  std::optional<double> spread;  // ΔE00 of the readings from their mean, when averaged
  bool sampleDeleted = false;
  StandardColour standardColour;  // as it was
  ToleranceSet tolerance;         // as it was
  Evaluation result;
};

// The standard's L*a*b* under a condition: from its spectrum, or its own L*a*b* (under any
// other condition a L*a*b* standard has none; StandardProblem refuses such tolerance sets).
LabValues StandardLab(const StandardColour& colour, ColourCondition condition);

Evaluation EvaluateSpectrum(const StandardColour& standard, const ToleranceSet& tolerance,
                            const EngineSpectrum& sample);

// The record of a sample judged against a standard now (under its current tolerance set).
EvaluationRecord EvaluateSample(const Standard& standard, const SampleRecord& sample, std::string sampleFile,
                                std::string time);
// A recorded evaluation computed again from its sample with the standard colour and tolerance
// set recorded with it.
Evaluation RecomputeEvaluation(const EvaluationRecord& record, const SampleRecord& sample);

}  // namespace orvane
