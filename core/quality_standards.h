// Standards as the operator makes them in the quality-control window: from a stored sample
// (its spectrum as the colour engine computes it), or from typed L*, a*, b* under one
// condition (then judged under that condition only).
#pragma once

#include <string>

#include "quality/qc_database.h"
#include "spectral/sample_record.h"

namespace orvane {

Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt);
Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt);

}  // namespace orvane
