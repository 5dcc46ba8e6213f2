// One sample's page of the sample report, for the other reports that show a sample as it does
// (the quality-control report's page per sample). Qt inside ui/ only; orvane-cli uses the
// Qt-free report_writer.h.
#pragma once

#include <QPainter>
#include <QRect>

#include "spectral/sample_record.h"
#include "ui/report_writer.h"

namespace orvane {

// Draws the sample's name, date-time, temperature and humidity, chart, X Y Z, L* a* b*, R G B
// with its patch and the L*a*b* under the report's conditions from the top of page, with
// input's band tables, custom reference and axes (no comparison sample). Returns the y below.
int DrawSampleReportPage(QPainter& painter, const QRect& page, const ReportInput& input, const SampleRecord& sample);

}  // namespace orvane
