// The quality-control charts, drawn on any GraphCanvas (the window, the PDF report, tests):
// ΔE over the evaluations in their order with the warning and limit lines, and the samples'
// Δa*, Δb* around the standard with the tolerance outline beside a ΔL* bar. Points are
// coloured by verdict: green pass, amber warning, red fail.
#pragma once

#include <optional>
#include <vector>

#include "quality/qc_database.h"
#include "quality/tolerance_outline.h"
#include "ui/graph_canvas.h"

namespace orvane {

CanvasColour VerdictColour(Verdict verdict);

struct TrendChartInput {
  std::vector<TrendPoint> points;  // oldest first
  double limit = 0;
  double warnLimit = 0;            // limit times the warning fraction
};
void DrawTrendChart(GraphCanvas& canvas, const CanvasRect& area, const TrendChartInput& input);

struct AbPlotSample {
  double dL = 0, da = 0, db = 0;
  Verdict verdict = Verdict::Pass;
};
struct AbPlotInput {
  std::vector<AbPoint> outline;  // the tolerance around the standard (Δa*, Δb*)
  std::vector<AbPlotSample> samples;
  std::optional<ComponentRange> dLRange;  // drawn on the ΔL* bar when the tolerance set has one
};
// The a*b* plane in the left square of area, the ΔL* bar in the rest.
void DrawAbPlot(GraphCanvas& canvas, const CanvasRect& area, const AbPlotInput& input);

}  // namespace orvane
