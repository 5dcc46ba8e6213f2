/*
 * Builds Standard values in memory only; neither function stores them or checks the name.
 */
#include "core/quality_standards.h"

#include "spectral/colour_engine.h"

namespace orvane {

Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  // Only the spectrum is set; the tolerance keeps the defaults of Standard.
  standard.colour.spectrum = EngineSpectrumOf(sample);
  return standard;
}

Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  standard.colour.lab = lab;
  standard.colour.labCondition = condition;
  // Replaces the whole list, which makes this condition the primary one too.
  standard.tolerance.conditions = {condition};
  return standard;
}

}  // namespace orvane
