// The reflectance chart of the main window: axes, ticks, labels, grid and the curves of the
// shown sample and the comparison sample, drawn from scratch on every repaint on any canvas.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "ui/graph_canvas.h"

namespace orvane {

// The plot area in window client pixels: 600 wide, 300 high.
constexpr CanvasRect kPlotRect{40, 120, 640, 420};
// Everything the chart draws, its labels included, lies inside this rectangle: the part of the
// window that a saved or printed chart shows.
constexpr CanvasRect kChartArea{0, 110, 660, 460};

constexpr CanvasColour kGraphBackground{255, 255, 255};
constexpr CanvasPen kGridPen{{216, 216, 216}, 1};  // light grey, as button faces
constexpr CanvasPen kFramePen{{0, 0, 0}, 1};
constexpr CanvasPen kCurvePen{{79, 129, 189}, 2};
constexpr CanvasPen kComparePen{{255, 0, 0}, 2};
constexpr double kGraphFontPoints = 10.0;

// The four axis values; the zoom button changes them only to ranges with max > min.
struct GraphRange {
  double vertMax = 1.0;
  double vertMin = 0.0;
  double waveMax = 1100;
  double waveMin = 300;
};

// One joined spectrum: wavelengths (nm) and the reflectances it is drawn with.
struct GraphCurve {
  std::span<const float> wavelength;
  std::span<const float> reflectance;
};

// The records' own joined reflectance, or with the custom reference switched on the joined
// reflectance computed against it (same length as the record's joinedWavelength).
GraphCurve CurveOf(const SampleRecord& record, const std::vector<float>* customReflectance = nullptr);
// The curve as the chart shows it: against the custom reference when one is given (computed
// into storage), else the record's own. A record whose stored joined spectrum has another
// length than the one computed keeps its stored curve, drawn against its own wavelengths.
GraphCurve ShownCurveOf(const SampleRecord& record, const CustomReference* reference, std::vector<float>& storage);

struct GraphInput {
  GraphRange range;
  GraphCurve current;
  GraphCurve compare;
  bool showCompare = false;
};

// Geometry of the axes for one range, computed before anything is drawn.
struct GraphTick {
  int x = 0;
  int length = 0;  // 5, 10 or 12 pixels, upward from the lower frame edge
  bool operator==(const GraphTick&) const = default;
};
struct GraphLabel {
  CanvasRect box;
  std::string text;
  bool operator==(const GraphLabel&) const = default;
};
struct GraphAxes {
  bool drawable = false;  // false for an empty wavelength or reflectance span
  int step = 10;          // nm between ticks
  int tenths = 0;         // steps of 0.1 on the vertical axis
  std::vector<int> gridY;                   // inner horizontal grid lines
  std::vector<GraphLabel> verticalLabels;   // right-aligned, bottom to top
  std::vector<GraphTick> ticks;
  std::vector<GraphLabel> horizontalLabels; // centred: left edge, inner labels, right edge
  GraphLabel unitLabel;                     // "(nm)", right-aligned
};

GraphAxes ComputeGraphAxes(const GraphRange& range);

// Pixel points of the part of a curve that is drawn: from the last point left of the range to
// the first point right of it (the clip cuts the line at the plot's edges).
std::vector<CanvasPoint> MapCurve(const GraphRange& range, const GraphCurve& curve);

void DrawSpectrumGraph(GraphCanvas& canvas, const GraphInput& input);

}  // namespace orvane
