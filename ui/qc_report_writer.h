// The quality-control report (PDF): a first page with the standard, its tolerance set and
// conditions, the statistics, the trend chart, the a*b* plot and the table of the samples with
// their verdicts (continued on further pages when long), then a page per sample: the sample as
// the sample report shows it (chart and colour values) and its evaluation under each condition. Plain types in and an error code out, no Qt in the
// interface: orvane-cli calls it too.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "quality/qc_database.h"
#include "spectral/band_tables.h"
#include "spectral/sample_record.h"
#include "ui/spectrum_graph.h"

namespace orvane {

struct QcReportInput {
  const Standard* standard = nullptr;
  std::vector<EvaluationRecord> evaluations;  // oldest first
  EvaluationStatistics statistics;
  DateRange range;  // what the evaluations were chosen by, for the first page
  // Each evaluation's sample as its file holds it, in the order of evaluations: its page shows
  // it as the sample report does (chart and colour values) above the evaluation. Missing, or
  // null for a sample whose file is gone: the page has the evaluation only.
  std::vector<std::shared_ptr<const SampleRecord>> samples;
  BandTables bandTables = DefaultBandTables();  // of the program folder's spectral set-up
  GraphRange chartRange;                        // the charts' axes
};

// Through a temporary file renamed into place; without a running Qt application one runs on
// the offscreen platform for the time of the call. 0, EINVAL without a standard, or an errno
// value of the failed write.
int WriteQcReport(const QcReportInput& input, const std::filesystem::path& out);

}  // namespace orvane
