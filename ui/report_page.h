// What the reports share: one sample's page of the sample report, for the other reports that
// show a sample as it does (the quality-control report's page per sample), and the PDF file
// they are drawn into. Qt inside ui/ only; orvane-cli uses the Qt-free report headers.
#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <filesystem>
#include <functional>

#include "spectral/sample_record.h"
#include "ui/report_writer.h"

namespace orvane {

// Draws the sample's name, date-time, temperature and humidity, chart, X Y Z, L* a* b*, R G B
// with its patch and the L*a*b* under the report's conditions from the top of page, with
// input's band tables, custom reference and axes (no comparison sample). Returns the y below.
int DrawSampleReportPage(QPainter& painter, const QRect& page, const ReportInput& input, const SampleRecord& sample);

// A PDF of A4 pages at the reports' resolution, written through a temporary file renamed into
// place; draw paints the pages and returns false when it failed (nothing is written then).
// Without a running Qt application (orvane-cli) one runs on the offscreen platform for the
// time of the call. Returns 0, EACCES when the file cannot be opened, or EIO.
int WritePdfReport(const std::filesystem::path& out, const char* title,
                   const std::function<bool(QPdfWriter& pdf, QPainter& painter)>& draw);

}  // namespace orvane
