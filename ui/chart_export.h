// The chart outside the window: drawn by the window's own drawing code, scaled into any
// painter's rectangle (PDF report), or saved as a PNG or SVG file of a chosen size.
#pragma once

#include <QRectF>
#include <QSize>
#include <filesystem>

#include "ui/spectrum_graph.h"

class QPainter;

namespace orvane {

enum class ChartFormat { Png, Svg };

constexpr int kMinChartSide = 50;
constexpr int kMaxChartSide = 8000;
constexpr QSize kDefaultChartSize{1320, 700};

// Fills target white and draws the chart on its own (kStandaloneChartArea: legend, labels clear
// of each other) into it, scaled uniformly and centred.
void DrawChartInto(QPainter& painter, const QRectF& target, const GraphInput& input);

// Writes the chart as an image of exactly size pixels (PNG) or an SVG of that size (each text
// naming the fonts to try, GraphFontFamilies), through a temporary file renamed into place. Returns 0, or an errno value (EINVAL for a size outside
// kMinChartSide..kMaxChartSide).
int SaveChart(const std::filesystem::path& path, ChartFormat format, QSize size, const GraphInput& input);

}  // namespace orvane
