/*
 * Draws the two charts with plain canvas calls and keeps no state between them. Each chart first
 * finds the largest value it has to show, adds headroom, and then turns values into pixels through
 * small lambdas that clamp to that range, so a value beyond it lands on the edge. What is drawn
 * later covers what came before: grid, then limits or outline, then the points, and the frame
 * round each plot last.
 */
#include "ui/qc_charts.h"

#include <algorithm>
#include <cmath>

#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr CanvasColour kBlack{0, 0, 0};
constexpr CanvasColour kGrey{150, 150, 150};
constexpr CanvasColour kLightGrey{225, 225, 225};
constexpr CanvasColour kWhite{255, 255, 255};
constexpr CanvasColour kLimitColour{200, 0, 0};
constexpr CanvasColour kWarnColour{230, 150, 0};
constexpr CanvasColour kOutlineColour{0, 90, 200};
constexpr double kLabelPoints = 8;
constexpr int kMarker = 3;        // half the side of a point's square
constexpr int kAxisRoom = 60;     // left of a plot, for the tick labels
constexpr int kLabelHeight = 24;
constexpr double kHeadroom = 1.15;  // the largest value at 1 / kHeadroom of the height

void Marker(GraphCanvas& canvas, CanvasPoint p, CanvasColour colour) {
  // With kMarker 3 the square runs from p - 3 to p + 4. The right and bottom edges lie just
  // outside a rectangle, so it is seven pixels wide with the point in the middle.
  canvas.FillRect({p.x - kMarker, p.y - kMarker, p.x + kMarker + 1, p.y + kMarker + 1}, colour);
}

void Frame(GraphCanvas& canvas, const CanvasRect& r) {
  canvas.SetPen({kBlack, 1});
  // Runs along the last pixels inside r, hence right - 1 and bottom - 1, and repeats the first
  // corner to close the frame.
  canvas.Polyline({{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}});
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// A step of 1, 2 or 5 times a power of ten that gives about five ticks over span.
double TickStep(double span) {
  // span must be above zero for the logarithm. For a span of 3.45, raw is 0.69 and power 0.1; 0.1,
  // 0.2 and 0.5 are all too small, so the step is 1. For 1.15, raw is 0.23 and the step 0.5.
  const double raw = span / 5;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  // Reached when raw is more than five times the power, as 0.69 is with 0.1.
  return 10 * power;
}

}  // namespace

CanvasColour VerdictColour(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return {0, 150, 0};
    case Verdict::Warn: return kWarnColour;
    case Verdict::Fail: return kLimitColour;
  }
  return kBlack;
}

void DrawTrendChart(GraphCanvas& canvas, const CanvasRect& area, const TrendChartInput& input) {
  canvas.FillRect(area, kWhite);
  const CanvasRect plot{area.left + kAxisRoom, area.top + kLabelHeight, area.right - 10, area.bottom - kLabelHeight};
  // The limit takes part in the scale, so its line stays in view when all points lie far below it.
  // The tiny floor keeps top above zero for the division in y and for TickStep. With a limit of 2
  // and a largest ΔE of 3, top becomes 3.45.
  double top = std::max(input.limit, 1e-6);
  for (const TrendPoint& p : input.points)
    if (std::isfinite(p.deltaE)) top = std::max(top, p.deltaE);
  top *= kHeadroom;
  const double height = plot.bottom - plot.top, width = plot.right - plot.left;
  // Pixel rows grow downwards, so the height is taken off plot.bottom: 0 lies on the bottom edge
  // and top on the upper one. With a height of 200 and top 2.3, a value of 1.15 lies 100 pixels
  // up.
  auto y = [&](double v) { return Round(plot.bottom - std::clamp(v, 0.0, top) / top * height); };
  canvas.SelectFont(kLabelPoints);
  const double step = TickStep(top);
  for (double v = 0; v <= top; v += step) {
    canvas.SetPen({kLightGrey, 1});
    canvas.Line({plot.left, y(v)}, {plot.right, y(v)});
    // Steps below 1 need decimals to tell the ticks apart (0.50, 1.00); from 1 upwards whole
    // numbers do. The box is centred on the tick's line.
    canvas.Text({area.left, y(v) - kLabelHeight / 2, plot.left - 6, y(v) + kLabelHeight / 2}, FormatC("%.*f", step < 1 ? 2 : 0, v),
                TextAlign::Right);
  }
  canvas.Text({area.left, area.top, plot.left + 60, area.top + kLabelHeight}, "ΔE", TextAlign::Centre);
  // Drawn before the points, so that markers stay visible on a line. The limit comes second and
  // covers the warning line if both fall on the same row.
  for (const auto& [value, colour] : {std::pair{input.warnLimit, kWarnColour}, std::pair{input.limit, kLimitColour}}) {
    canvas.SetPen({colour, 2});
    canvas.Line({plot.left, y(value)}, {plot.right, y(value)});
  }
  const size_t n = input.points.size();
  std::vector<CanvasPoint> line;
  for (size_t i = 0; i < n; ++i) {
    // Points are spaced evenly by their order, not by their time. A single point goes in the
    // middle, which also avoids dividing by n - 1 = 0; three points lie at the left edge, the
    // middle and the right edge.
    const double x = n == 1 ? plot.left + width / 2 : plot.left + width * static_cast<double>(i) / static_cast<double>(n - 1);
    line.push_back({Round(x), y(input.points[i].deltaE)});
  }
  canvas.SetPen({kGrey, 1});
  if (line.size() > 1) canvas.Polyline(line);
  // line holds one entry per input point in the same order, so one index serves both.
  for (size_t i = 0; i < n; ++i) Marker(canvas, line[i], VerdictColour(input.points[i].verdict));
  if (n > 0) {
    canvas.Text({plot.left, plot.bottom, plot.left + 300, area.bottom}, input.points.front().time, TextAlign::Centre);
    canvas.Text({plot.right - 300, plot.bottom, plot.right, area.bottom}, input.points.back().time, TextAlign::Right);
  }
  Frame(canvas, plot);
}

void DrawAbPlot(GraphCanvas& canvas, const CanvasRect& area, const AbPlotInput& input) {
  canvas.FillRect(area, kWhite);
  // The plane is square. It takes the height left between two label bands, but at most three
  // quarters of the width, to leave room for the bar. An area of 1200 by 600 gives min(552, 900) =
  // 552.
  const int side = std::min(area.bottom - area.top - 2 * kLabelHeight, (area.right - area.left) * 3 / 4);
  const CanvasRect plane{area.left + kAxisRoom, area.top + kLabelHeight, area.left + kAxisRoom + side, area.top + kLabelHeight + side};
  double extent = 1e-6;
  // Outline and samples share one extent, used in both directions from zero, so the standard sits
  // in the centre and everything finite fits.
  for (const AbPoint& p : input.outline) extent = std::max({extent, std::abs(p.da), std::abs(p.db)});
  for (const AbPlotSample& s : input.samples)
    if (std::isfinite(s.da) && std::isfinite(s.db)) extent = std::max({extent, std::abs(s.da), std::abs(s.db)});
  extent *= kHeadroom;
  const double centreX = (plane.left + plane.right) / 2.0, centreY = (plane.top + plane.bottom) / 2.0;
  // One scale for both axes keeps the outline's shape true. With a side of 552 and an extent of
  // 2.3, one unit is 120 pixels.
  const double scale = side / 2.0 / extent;
  auto at = [&](double da, double db) {
    return CanvasPoint{Round(centreX + std::clamp(da, -extent, extent) * scale), Round(centreY - std::clamp(db, -extent, extent) * scale)};
  };
  canvas.SetPen({kLightGrey, 1});
  canvas.Line({plane.left, Round(centreY)}, {plane.right, Round(centreY)});
  canvas.Line({Round(centreX), plane.top}, {Round(centreX), plane.bottom});
  canvas.SelectFont(kLabelPoints);
  canvas.Text({plane.right - 60, Round(centreY), plane.right, Round(centreY) + kLabelHeight}, "Δa*", TextAlign::Right);
  canvas.Text({Round(centreX), plane.top, Round(centreX) + 60, plane.top + kLabelHeight}, "Δb*", TextAlign::Centre);
  canvas.Text({area.left, plane.top - kLabelHeight / 2, plane.left - 6, plane.top + kLabelHeight / 2}, FormatC("%.2f", extent),
              TextAlign::Right);
  canvas.Text({area.left, plane.bottom - kLabelHeight / 2, plane.left - 6, plane.bottom + kLabelHeight / 2}, FormatC("%.2f", -extent),
              TextAlign::Right);
  if (!input.outline.empty()) {
    std::vector<CanvasPoint> outline;
    for (const AbPoint& p : input.outline) outline.push_back(at(p.da, p.db));
    // Repeats the first point to close the curve; front() needs the check for an empty outline
    // above.
    outline.push_back(outline.front());
    canvas.SetPen({kOutlineColour, 2});
    canvas.Polyline(outline);
  }
  for (const AbPlotSample& s : input.samples) Marker(canvas, at(s.da, s.db), VerdictColour(s.verdict));
  Frame(canvas, plane);

  // ΔL* bar: the same scale as the plane, so distances compare.
  const CanvasRect bar{plane.right + 40, plane.top, std::min(area.right - 10, plane.right + 120), plane.bottom};
  // In a narrow area no width is left for the bar; the plane is already complete by then.
  if (bar.right <= bar.left) return;
  // Starts at the plane's extent and grows only if a ΔL* or a bound of its range does not fit.
  // extent already includes the headroom, so only the new values are multiplied by it: with an
  // extent of 2.3, a ΔL* of 3 widens the bar to 3.45, and its scale then differs from the plane's.
  double lExtent = extent;
  for (const AbPlotSample& s : input.samples)
    if (std::isfinite(s.dL)) lExtent = std::max(lExtent, std::abs(s.dL) * kHeadroom);
  if (input.dLRange) lExtent = std::max({lExtent, std::abs(input.dLRange->lower) * kHeadroom, std::abs(input.dLRange->upper) * kHeadroom});
  // Uses the plane's centre and side, so zero on the bar is level with zero on the plane.
  auto ly = [&](double v) { return Round(centreY - std::clamp(v, -lExtent, lExtent) * side / 2.0 / lExtent); };
  canvas.SetPen({kLightGrey, 1});
  canvas.Line({bar.left, Round(centreY)}, {bar.right, Round(centreY)});
  canvas.Text({bar.left, area.top, bar.right, area.top + kLabelHeight}, "ΔL*", TextAlign::Centre);
  if (input.dLRange) {
    canvas.SetPen({kLimitColour, 2});
    for (double v : {input.dLRange->lower, input.dLRange->upper}) canvas.Line({bar.left, ly(v)}, {bar.right, ly(v)});
  }
  for (const AbPlotSample& s : input.samples) {
    canvas.SetPen({VerdictColour(s.verdict), 2});
    canvas.Line({bar.left + 10, ly(s.dL)}, {bar.right - 10, ly(s.dL)});
  }
  Frame(canvas, bar);
}

}  // namespace orvane
