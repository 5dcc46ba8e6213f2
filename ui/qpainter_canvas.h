// The graph canvas on a QPainter, and the window's way of painting the chart: on an
// off-screen image of the client size, filled white and copied to the window in one step.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include "ui/graph_canvas.h"
#include "ui/spectrum_graph.h"

namespace orvane {

class QPainterCanvas : public GraphCanvas {
 public:
  explicit QPainterCanvas(QPainter& painter);
  void FillRect(const CanvasRect& rect, CanvasColour colour) override;
  void SetPen(const CanvasPen& pen) override;
  void Line(CanvasPoint from, CanvasPoint to) override;
  void Polyline(const std::vector<CanvasPoint>& points) override;
  void SelectFont(double pointSize) override;
  void Text(const CanvasRect& rect, std::string_view utf8, TextAlign align) override;
  void SetClip(const CanvasRect& rect) override;
  void ClearClip() override;

  // Where Text would put the text (its line box), in the painter's logical coordinates.
  QRectF TextBounds(const CanvasRect& rect, std::string_view utf8, TextAlign align) const;

 private:
  QPainter& painter_;
};

// The chart's fonts in the order they are tried: the Windows font first, then those Linux has.
QStringList GraphFontFamilies();
// The sans-serif Japanese font of the chart's texts at the given size.
QFont GraphFont(double pointSize);

// Draws the chart on image, which is filled white first (the image keeps its size).
void RenderSpectrumGraph(QImage& image, const GraphInput& input);

// Paints the chart through an off-screen image of size clientSize onto target at (0, 0).
void PaintSpectrumGraph(QPainter& target, QSize clientSize, const GraphInput& input);

}  // namespace orvane
