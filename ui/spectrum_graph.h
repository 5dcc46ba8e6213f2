// The reflectance chart of the main window: axes, ticks, labels, grid and the curves of the
// shown sample and the comparison sample, drawn from scratch on every repaint on any canvas.
#pragma once

#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "ui/graph_canvas.h"

namespace orvane {

// The plot area in window client pixels: 600 wide, 300 high.
constexpr CanvasRect kPlotRect{40, 120, 640, 420};
// The part of the window the chart takes (its context menu opens there).
constexpr CanvasRect kChartArea{0, 110, 660, 460};
// Everything a chart drawn on its own (a file, a report page) draws lies inside this rectangle:
// the window's chart with a legend row above the plot and room for the right edge's labels.
constexpr CanvasRect kStandaloneChartArea{0, 90, 670, 478};

constexpr CanvasColour kGraphBackground{255, 255, 255};
constexpr CanvasPen kGridPen{{216, 216, 216}, 1};  // light grey, as button faces
constexpr CanvasPen kFramePen{{0, 0, 0}, 1};
constexpr CanvasPen kCurvePen{{79, 129, 189}, 2};
constexpr CanvasPen kComparePen{{255, 0, 0}, 2};
constexpr double kGraphFontPoints = 10.0;
// The legend's texts before each curve's name.
constexpr const char* kLegendSampleText = "試料: ";
constexpr const char* kLegendCompareText = "比較先: ";

// The four axis values; the zoom button changes them only to ranges with max > min.
struct GraphRange {
  double vertMax = 1.0;
  double vertMin = 0.0;
  double waveMax = 1100;
  double waveMin = 300;
};

// One joined spectrum: wavelengths (nm), the reflectances it is drawn with and the sample's name.
struct GraphCurve {
  std::span<const float> wavelength;
  std::span<const float> reflectance;
  std::string_view name = {};
};

// The records' own joined reflectance, or with the custom reference switched on the joined
// reflectance computed against it (same length as the record's joinedWavelength).
GraphCurve CurveOf(const SampleRecord& record, const std::vector<float>* customReflectance = nullptr);
// The curve as the chart shows it: against the custom reference when one is given (computed
// into storage), else the record's own. A record whose stored joined spectrum has another
// length than the one computed keeps its stored curve, drawn against its own wavelengths.
GraphCurve ShownCurveOf(const SampleRecord& record, const CustomReference* reference, std::vector<float>& storage);

// In the window the chart keeps the window's geometry. On its own it adds a legend that names
// the curves, centres each vertical label on its grid line and leaves out labels that would
// touch their neighbours, so that no two texts overlap and all lie in kStandaloneChartArea.
enum class GraphPlacement { Window, Standalone };

struct GraphInput {
  GraphRange range;
  GraphCurve current;
  GraphCurve compare;
  bool showCompare = false;
  GraphPlacement placement = GraphPlacement::Window;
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

GraphAxes ComputeGraphAxes(const GraphRange& range, GraphPlacement placement = GraphPlacement::Window);

// The legend of a chart on its own: a line of the curve's pen and its text, per curve drawn.
struct GraphLegendEntry {
  CanvasPen pen;
  CanvasPoint lineFrom, lineTo;
  GraphLabel label;  // left-aligned, clipped to its box
  bool operator==(const GraphLegendEntry&) const = default;
};
std::vector<GraphLegendEntry> ComputeGraphLegend(const GraphInput& input);

// Pixel points of the part of a curve that is drawn: from the last point left of the range to
// the first point right of it (the clip cuts the line at the plot's edges).
std::vector<CanvasPoint> MapCurve(const GraphRange& range, const GraphCurve& curve);

void DrawSpectrumGraph(GraphCanvas& canvas, const GraphInput& input);

}  // namespace orvane
