#include "ui/spectrum_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/text_io.h"
#include "spectral/reflectance.h"

namespace orvane {
namespace {

constexpr int kPlotWidth = 600;
constexpr int kPlotHeight = 300;
// Enough for every tick of any range up to 1,000,000 nm; beyond that the ticks would be far
// denser than the pixels anyway, and an absurd range typed into the combos must not hang the
// window or exhaust memory.
constexpr int kMaxTicks = 100000;
constexpr int kMaxTenths = 3000;
constexpr int kEdgeLabelMargin = 18;  // inner labels keep this distance from the frame edges

// A chart on its own: one text row is a 10-point line with room to spare (in chart pixels).
constexpr int kTextRow = 20;
// Wider than a digit of the chart's fonts at 10 points, so labels kept this far apart per digit
// never touch.
constexpr int kLabelDigitWidth = 9;
constexpr int kStandaloneLabelGap = 6;
// Standalone rows: the wavelength labels below the ticks, the unit below them, the legend above
// the plot.
constexpr int kWavelengthRowTop = kPlotRect.bottom + 12;
constexpr int kUnitRowTop = kWavelengthRowTop + kTextRow + 4;
constexpr int kLegendRowTop = kStandaloneChartArea.top + 2;
constexpr int kLegendLineLength = 20;
constexpr int kLegendTextGap = 4;

// Window coordinates are integers: add 0.5 and truncate. Far-away points are held at a
// distance the canvas can still handle (the clip cuts them anyway).
int ToPixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -1.0e7, 1.0e7) + 0.5);
}

int TickStep(int64_t n) { return 600 / n >= 7 ? 1 : 10; }

// Steps of 0.1 between the integer parts of the tenths of both ends. A vertical range typed so
// wide that its labels would be denser than the plot's 300 pixels tenfold gets no labels and no
// grid at all, as a range inside one step does (it would otherwise take ages to draw).
int Tenths(const GraphRange& range) {
  const double tenths = std::trunc(range.vertMax * 10) - std::trunc(range.vertMin * 10);
  return tenths <= kMaxTenths ? static_cast<int>(tenths) : 0;
}

bool IsDrawable(const GraphRange& range) {
  const double span = range.waveMax - range.waveMin;
  const double vspan = range.vertMax - range.vertMin;
  return std::isfinite(span) && std::isfinite(vspan) && span >= 1 && vspan > 0;
}

bool IsStandalone(GraphPlacement placement) { return placement == GraphPlacement::Standalone; }

GraphLabel CentredLabel(int x, std::string text, GraphPlacement placement) {
  if (IsStandalone(placement)) return {{x - 30, kWavelengthRowTop, x + 30, kWavelengthRowTop + kTextRow}, std::move(text)};
  const int bottom = kPlotRect.bottom;
  return {{x - 15, bottom + 10, x + 15, bottom + 20}, std::move(text)};
}

// The window labels every tenth, each below its grid line; on its own a label is centred on its
// line, and only every second, fifth, tenth, ... tenth is labelled when rows would touch.
int VerticalLabelEvery(int tenths, GraphPlacement placement) {
  if (!IsStandalone(placement)) return 1;
  for (int every = 1;; every *= 10) {
    for (int k : {1, 2, 5}) {
      if (kPlotHeight * static_cast<int64_t>(every * k) >= static_cast<int64_t>(kTextRow) * tenths) return every * k;
    }
  }
}

void AddVerticalScale(const GraphRange& range, GraphPlacement placement, GraphAxes& axes) {
  if (axes.tenths < 1) return;  // a range inside one step of 0.1: no grid, no labels
  const int every = VerticalLabelEvery(axes.tenths, placement);
  for (int i = 0; i <= axes.tenths; ++i) {
    const int y = ToPixel(kPlotRect.bottom - static_cast<double>(i) * kPlotHeight / axes.tenths);
    if (i >= 1 && i <= axes.tenths - 1) axes.gridY.push_back(y);
    if (i % every != 0) continue;
    const CanvasRect box = IsStandalone(placement)
                               ? CanvasRect{0, y - kTextRow / 2, kPlotRect.left - 6, y + kTextRow / 2}
                               : CanvasRect{0, y, kPlotRect.left - 5, y + 10};
    axes.verticalLabels.push_back({box, FormatC("%0.1f", range.vertMin + i / 10.0)});
  }
}

// The least distance between the centres of two wavelength labels on a chart of its own.
int LabelSpacing(const std::string& a, const std::string& b) {
  return kLabelDigitWidth * static_cast<int>(a.size() + b.size()) / 2 + kStandaloneLabelGap;
}

// On its own, inner labels that would come nearer a neighbour (kept before, or an edge label)
// than their widths allow are left out.
void ThinOutLabels(const GraphLabel& left, const GraphLabel& right, std::vector<GraphLabel>& inner) {
  auto centre = [](const GraphLabel& l) { return (l.box.left + l.box.right) / 2; };
  std::vector<GraphLabel> kept;
  const GraphLabel* previous = &left;
  for (GraphLabel& label : inner) {
    if (centre(label) - centre(*previous) < LabelSpacing(previous->text, label.text) ||
        centre(right) - centre(label) < LabelSpacing(label.text, right.text))
      continue;
    kept.push_back(std::move(label));
    previous = &kept.back();
  }
  inner = std::move(kept);
}

// Ticks and the wavelengths they label, from the integer part of waveMin in whole steps.
void AddTicks(const GraphRange& range, GraphPlacement placement, GraphAxes& axes,
              std::vector<GraphLabel>& innerLabels) {
  const double span = range.waveMax - range.waveMin;
  const int64_t n = static_cast<int64_t>(span);
  const int64_t step = axes.step;
  int count = 0;
  for (int64_t w = static_cast<int64_t>(range.waveMin); w <= range.waveMax && count < kMaxTicks;
       w += step, ++count) {
    const int x = ToPixel(kPlotRect.left + (w - range.waveMin) / span * kPlotWidth);
    bool labelled = false;
    int length = 5;
    if (w % (10 * step) == 0) {
      length = 12;
      labelled = true;
    } else if (w % (5 * step) == 0) {
      length = 10;
      labelled = step == 1 || n <= 200;
    }
    axes.ticks.push_back({x, length});
    if (labelled && x - 15 >= kPlotRect.left + kEdgeLabelMargin &&
        x + 15 <= kPlotRect.right - kEdgeLabelMargin) {
      innerLabels.push_back(CentredLabel(x, FormatC("%d", static_cast<int>(w)), placement));
    }
  }
}

void DrawLabels(GraphCanvas& canvas, const std::vector<GraphLabel>& labels, TextAlign align) {
  for (const GraphLabel& label : labels) canvas.Text(label.box, label.text, align);
}

bool HasPoints(const GraphCurve& curve) { return !curve.wavelength.empty() && !curve.reflectance.empty(); }

void DrawLegend(GraphCanvas& canvas, const GraphInput& input) {
  for (const GraphLegendEntry& entry : ComputeGraphLegend(input)) {
    canvas.SetPen(entry.pen);
    canvas.Line(entry.lineFrom, entry.lineTo);
    canvas.SetClip(entry.label.box);
    canvas.Text(entry.label.box, entry.label.text, TextAlign::Left);
    canvas.ClearClip();
  }
}

void DrawFrame(GraphCanvas& canvas) {
  const CanvasRect& r = kPlotRect;
  canvas.SetPen(kFramePen);
  canvas.Line({r.left, r.top}, {r.right, r.top});
  canvas.Line({r.right, r.top}, {r.right, r.bottom});
  canvas.Line({r.right, r.bottom}, {r.left, r.bottom});
  canvas.Line({r.left, r.bottom}, {r.left, r.top});
}

void DrawCurve(GraphCanvas& canvas, const GraphRange& range, const GraphCurve& curve,
               const CanvasPen& pen) {
  std::vector<CanvasPoint> points = MapCurve(range, curve);
  if (points.empty()) return;
  canvas.SetPen(pen);
  canvas.Polyline(points);
}

}  // namespace

GraphCurve CurveOf(const SampleRecord& record, const std::vector<float>* customReflectance) {
  const std::vector<float>& reflectance =
      customReflectance ? *customReflectance : record.joinedReflectance;
  return {record.joinedWavelength, reflectance, record.name};
}

GraphCurve ShownCurveOf(const SampleRecord& record, const CustomReference* reference, std::vector<float>& storage) {
  storage.clear();
  if (!reference) return CurveOf(record);
  std::vector<float> wavelengths;
  JoinSpectra(record.visJoinIndex, record.nirJoinIndex, record.vis.wavelength, record.vis.signal,
              reference->visWhite, reference->visDark, record.nir.wavelength, record.nir.signal,
              reference->nirWhite, reference->nirDark, wavelengths, storage);
  return CurveOf(record, storage.size() == record.joinedWavelength.size() ? &storage : nullptr);
}

GraphAxes ComputeGraphAxes(const GraphRange& range, GraphPlacement placement) {
  GraphAxes axes;
  axes.drawable = IsDrawable(range);
  if (!axes.drawable) return axes;
  axes.step = TickStep(static_cast<int64_t>(range.waveMax - range.waveMin));
  axes.tenths = Tenths(range);
  AddVerticalScale(range, placement, axes);

  std::vector<GraphLabel> inner;
  AddTicks(range, placement, axes, inner);
  GraphLabel left = CentredLabel(kPlotRect.left, FormatC("%0.0f", range.waveMin), placement);
  GraphLabel right = CentredLabel(kPlotRect.right, FormatC("%0.0f", range.waveMax), placement);
  if (IsStandalone(placement)) ThinOutLabels(left, right, inner);
  axes.horizontalLabels.push_back(std::move(left));
  axes.horizontalLabels.insert(axes.horizontalLabels.end(), inner.begin(), inner.end());
  axes.horizontalLabels.push_back(std::move(right));
  axes.unitLabel = {IsStandalone(placement)
                        ? CanvasRect{kPlotRect.right - 50, kUnitRowTop, kPlotRect.right + 10, kUnitRowTop + kTextRow}
                        : CanvasRect{kPlotRect.right - 50, kPlotRect.bottom + 25, kPlotRect.right + 10,
                                     kPlotRect.bottom + 35},
                    "(nm)"};
  return axes;
}

std::vector<GraphLegendEntry> ComputeGraphLegend(const GraphInput& input) {
  std::vector<GraphLegendEntry> legend;
  if (!IsStandalone(input.placement)) return legend;
  const int half = (kPlotRect.right - kPlotRect.left) / 2;
  auto add = [&](const GraphCurve& curve, const CanvasPen& pen, const char* text) {
    const int x = kPlotRect.left + half * static_cast<int>(legend.size());
    const int y = kLegendRowTop + kTextRow / 2;
    const int textLeft = x + kLegendLineLength + kLegendTextGap;
    legend.push_back({pen, {x, y}, {x + kLegendLineLength, y},
                      {{textLeft, kLegendRowTop, x + half - kLegendTextGap, kLegendRowTop + kTextRow},
                       std::string(text) + std::string(curve.name)}});
  };
  if (HasPoints(input.current)) add(input.current, kCurvePen, kLegendSampleText);
  if (input.showCompare && HasPoints(input.compare)) add(input.compare, kComparePen, kLegendCompareText);
  return legend;
}

std::vector<CanvasPoint> MapCurve(const GraphRange& range, const GraphCurve& curve) {
  const size_t count = std::min(curve.wavelength.size(), curve.reflectance.size());
  if (count == 0 || !IsDrawable(range)) return {};
  // From the last point left of the range (0 when none) to the first point right of it (the
  // last point when none).
  size_t first = 0;
  for (size_t i = 0; i < count; ++i) {
    if (curve.wavelength[i] < range.waveMin) first = i;
  }
  size_t last = count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (curve.wavelength[i] > range.waveMax) {
      last = i;
      break;
    }
  }
  if (first > last) return {};

  const double n = std::trunc(range.waveMax - range.waveMin);
  const double vspan = range.vertMax - range.vertMin;
  std::vector<CanvasPoint> points;
  points.reserve(last - first + 1);
  for (size_t i = first; i <= last; ++i) {
    const double x = kPlotRect.left + kPlotWidth * (curve.wavelength[i] - range.waveMin) / n;
    const double y = kPlotRect.bottom - (curve.reflectance[i] - range.vertMin) / vspan * kPlotHeight;
    points.push_back({ToPixel(x), ToPixel(y)});
  }
  return points;
}

void DrawSpectrumGraph(GraphCanvas& canvas, const GraphInput& input) {
  const GraphAxes axes = ComputeGraphAxes(input.range, input.placement);
  canvas.FillRect(kPlotRect, kGraphBackground);
  if (!axes.drawable) {
    DrawFrame(canvas);
    return;
  }
  canvas.SetPen(kGridPen);
  for (int y : axes.gridY) canvas.Line({kPlotRect.left, y}, {kPlotRect.right, y});
  DrawFrame(canvas);

  canvas.SelectFont(kGraphFontPoints);
  DrawLabels(canvas, axes.horizontalLabels, TextAlign::Centre);
  canvas.Text(axes.unitLabel.box, axes.unitLabel.text, TextAlign::Right);
  DrawLabels(canvas, axes.verticalLabels, TextAlign::Right);
  DrawLegend(canvas, input);

  canvas.SetClip(kPlotRect);
  canvas.SetPen(kFramePen);
  for (const GraphTick& tick : axes.ticks) {
    canvas.Line({tick.x, kPlotRect.bottom - tick.length}, {tick.x, kPlotRect.bottom});
  }
  DrawCurve(canvas, input.range, input.current, kCurvePen);
  if (input.showCompare) DrawCurve(canvas, input.range, input.compare, kComparePen);
  canvas.ClearClip();
}

}  // namespace orvane
