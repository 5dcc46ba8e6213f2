// The batch table of recorded evaluations as a CSV file for spreadsheet programs: UTF-8 with a
// byte-order mark (so that they read the Japanese texts), CR LF line ends, "%.4f" numbers.
// One column group per condition that any of the evaluations used, in the order first seen.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quality/evaluation.h"

namespace orvane {

std::string FormatBatchCsv(const std::vector<EvaluationRecord>& records);
// Written atomically; 0 or an errno value.
int WriteBatchCsv(const std::filesystem::path& path, const std::vector<EvaluationRecord>& records);

}  // namespace orvane
