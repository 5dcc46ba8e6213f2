// The quality-control charts on a recording canvas: points where their values are, coloured by
// verdict, the warning and limit lines at their values, the tolerance outline closed around the
// standard, Δb* upwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/ui/recording_canvas.h"
#include "ui/qc_charts.h"

namespace orvane {
namespace {

using testing::RecordingCanvas;

// Draws the trend chart and the a*b* plot onto a canvas that records its drawing operations, then
// checks the recorded positions against one another. Markers picks the verdict squares out of the
// record, while LinesWith picks strokes by pen and kind. Markers are matched to input points by
// index, so the checks rely on the charts drawing them in input order. Expected pixel positions
// are not written out; a marker is compared with the line or outline corner that has the same
// value.
constexpr int kMarkerSide = 7;

// The centres and colours of the verdict markers (7 x 7 fills), in drawing order.
std::vector<std::pair<CanvasPoint, CanvasColour>> Markers(const RecordingCanvas& canvas) {
  std::vector<std::pair<CanvasPoint, CanvasColour>> markers;
  // Size alone tells a marker from other fills. Right and bottom are exclusive, hence the -1: a
  // square from 10 to 17 covers pixels 10 to 16 and its centre is (10 + 17 - 1) / 2 = 13.
  for (const auto& op : canvas.ops)
    if (op.kind == "fill" && op.rect.right - op.rect.left == kMarkerSide && op.rect.bottom - op.rect.top == kMarkerSide)
      markers.push_back({{(op.rect.left + op.rect.right - 1) / 2, (op.rect.top + op.rect.bottom - 1) / 2}, op.colour});
  return markers;
}

TEST(QcCharts, TrendPointsSitOnTheirValuesAndLinesInTheVerdictsColours) {
  RecordingCanvas canvas;
  TrendChartInput input;
  input.limit = 1.0;
  input.warnLimit = 0.8;
  // The second and fourth values equal warnLimit and limit exactly, so their markers must share a
  // pixel row with those lines. The verdicts are given with the points, and the colours are
  // checked against them.
  input.points = {{"2024/05/01 10:00:00", 0.5, Verdict::Pass}, {"2024/05/02 10:00:00", 0.8, Verdict::Pass},
                  {"2024/05/03 10:00:00", 0.9, Verdict::Warn}, {"2024/05/04 10:00:00", 1.0, Verdict::Warn},
                  {"2024/05/05 10:00:00", 2.0, Verdict::Fail}};
  DrawTrendChart(canvas, {0, 0, 800, 400}, input);
  const auto markers = Markers(canvas);
  // An ASSERT, because the checks below index up to markers[4].
  ASSERT_EQ(markers.size(), 5u);
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(markers[i].second, VerdictColour(input.points[i].verdict)) << i;
    if (i > 0) {
      EXPECT_GT(markers[i].first.x, markers[i - 1].first.x) << "oldest on the left";
    }
  }
  const auto limit = canvas.LinesWith({VerdictColour(Verdict::Fail), 2}, "line");
  const auto warn = canvas.LinesWith({VerdictColour(Verdict::Warn), 2}, "line");
  ASSERT_EQ(limit.size(), 1u);
  ASSERT_EQ(warn.size(), 1u);
  EXPECT_EQ(limit[0][0].y, markers[3].first.y) << "ΔE at the limit lies on the limit line";
  EXPECT_EQ(warn[0][0].y, markers[1].first.y) << "ΔE at the warning lies on the warning line";
  // Canvas y grows downwards, so a larger value has a smaller y.
  EXPECT_LT(markers[4].first.y, limit[0][0].y) << "larger ΔE higher";
  const std::vector<std::string> texts = canvas.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2024/05/01 10:00:00"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2024/05/05 10:00:00"), texts.end());
}

TEST(QcCharts, TheAbPlotPutsSamplesOnTheOutlineWhereTheyMeetTheTolerance) {
  RecordingCanvas canvas;
  AbPlotInput input;
  // Eight corners at steps of about π/4 on a circle of radius 2: corner 0 is (2, 0) and corner 2
  // is very nearly (0, 2), which the first two samples meet.
  for (int i = 0; i < 8; ++i) input.outline.push_back({std::cos(i * 0.785398) * 2, std::sin(i * 0.785398) * 2});
  // Each sample gives ΔL*, Δa*, Δb* and its verdict, in that order.
  input.samples = {{0.1, 2, 0, Verdict::Warn}, {-0.2, 0, 2, Verdict::Warn}, {0.3, 0, 0, Verdict::Pass}, {3, 3, -3, Verdict::Fail}};
  input.dLRange = ComponentRange{-1, 1};
  DrawAbPlot(canvas, {0, 0, 900, 600}, input);
  const auto outlines = canvas.LinesWith({{0, 90, 200}, 2}, "polyline");
  ASSERT_EQ(outlines.size(), 1u);
  const std::vector<CanvasPoint>& outline = outlines[0];
  // Eight corners and the first one again.
  ASSERT_EQ(outline.size(), 9u);
  EXPECT_EQ(outline.front(), outline.back()) << "closed";
  const auto markers = Markers(canvas);
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_EQ(markers[0].first, outline[0]) << "Δa* = 2 at the outline's +a* point";
  EXPECT_EQ(markers[1].first, outline[2]) << "Δb* = 2 at the outline's +b* point (upwards)";
  EXPECT_LT(markers[1].first.y, markers[2].first.y);
  EXPECT_EQ(markers[3].second, VerdictColour(Verdict::Fail));
  EXPECT_GT(markers[3].first.x, markers[2].first.x);
  EXPECT_GT(markers[3].first.y, markers[2].first.y) << "negative Δb* below";
  // ΔL* bar: the two range lines and one line per sample in its verdict's colour.
  EXPECT_EQ(canvas.LinesWith({VerdictColour(Verdict::Fail), 2}, "line").size(), 2u + 1u);
  // Two samples carry the Warn verdict, and the range lines are counted under the Fail colour, so
  // two lines remain here.
  EXPECT_EQ(canvas.LinesWith({VerdictColour(Verdict::Warn), 2}, "line").size(), 2u);
}

}  // namespace
}  // namespace orvane
