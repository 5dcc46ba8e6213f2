// The PDF report of samples: a page per sample with its name, date-time, temperature and
// humidity, the chart (with the comparison curve), X Y Z, L* a* b*, R G B with a colour patch
// and, against a comparison sample, the colour differences and the verdict on the tolerance.
// Colours and curves are those the window shows: computed with the program folder's band
// tables, against the custom reference when one is in use. Below them a small table of L*a*b*
// under D65/10, D50/2, A/10 and F11/10 by the colour engine (spectral/colour_engine.h, from the
// sample's own joined spectrum) and, against a comparison sample, its metamerism indices
// D65/10 → A/10 and D65/10 → F11/10 (ΔE00).
// Plain types in and an error code out, no Qt in the interface: orvane-cli calls it too.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/settings.h"
#include "spectral/band_tables.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "ui/spectrum_graph.h"

namespace orvane {

struct ReportInput {
  std::vector<const SampleRecord*> samples;  // one page each, in this order
  const SampleRecord* compare = nullptr;     // the comparison sample, or none
  BandTables bandTables = DefaultBandTables();  // of the program folder's spectral set-up
  const CustomReference* customReference = nullptr;  // in use, or none: each record's own
  double tolerance = kDefaultTolerance;      // on ΔE00
  GraphRange range;                          // the chart's axes
  std::function<void(size_t, size_t)> progress;  // pages drawn of the total; may be empty
};

// Writes the PDF through a temporary file renamed into place. Without a running Qt application
// (the command-line tool) one runs on the offscreen platform for the time of the call.
// Returns 0, EINVAL when there is no sample, or an errno value of the failed write.
int WriteSampleReport(const ReportInput& input, const std::filesystem::path& out);

}  // namespace orvane
