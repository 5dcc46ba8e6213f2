/*
 * Carries the chart's drawing calls over to a QPainter that the caller owns and must keep alive as
 * long as the canvas. Pen, font and clip set here stay on that painter until changed.
 * PaintSpectrumGraph builds an image, RenderSpectrumGraph wraps it in painter and canvas, and
 * DrawSpectrumGraph issues the calls.
 */
#include "ui/qpainter_canvas.h"

#include <QPen>
#include <QPolygon>
#include <QString>

namespace orvane {
namespace {

QColor ToQColor(CanvasColour c) { return QColor(c.red, c.green, c.blue); }

// Canvas rectangles exclude their right and bottom edges, as QRect's width and height do.
QRect ToQRect(const CanvasRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(painter) {
  // Solid one- and two-pixel lines in exact pixel positions, as the chart's geometry is given.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
}

void QPainterCanvas::FillRect(const CanvasRect& rect, CanvasColour colour) {
  painter_.fillRect(ToQRect(rect), ToQColor(colour));
}

void QPainterCanvas::SetPen(const CanvasPen& pen) {
  QPen qpen(ToQColor(pen.colour));
  qpen.setWidth(pen.width);
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(qpen);
}

void QPainterCanvas::Line(CanvasPoint from, CanvasPoint to) {
  painter_.drawLine(from.x, from.y, to.x, to.y);
}

void QPainterCanvas::Polyline(const std::vector<CanvasPoint>& points) {
  QPolygon polygon(static_cast<int>(points.size()));
  for (int i = 0; i < polygon.size(); ++i) polygon.setPoint(i, points[i].x, points[i].y);
  painter_.drawPolyline(polygon);
}

void QPainterCanvas::SelectFont(double pointSize) { painter_.setFont(GraphFont(pointSize)); }

void QPainterCanvas::Text(const CanvasRect& rect, std::string_view utf8, TextAlign align) {
  const int horizontal = align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignRight;
  // Text is black whatever pen is set; save and restore keep the pen of the last SetPen for the
  // lines that follow.
  painter_.save();
  painter_.setPen(Qt::black);
  // TextDontClip lets a label wider than its rectangle run over the edge instead of being cut.
  painter_.drawText(ToQRect(rect), horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                    QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  painter_.restore();
}

void QPainterCanvas::SetClip(const CanvasRect& rect) { painter_.setClipRect(ToQRect(rect)); }

void QPainterCanvas::ClearClip() { painter_.setClipping(false); }

QFont GraphFont(double pointSize) {
  QFont font;
  // Qt tries the families in this order, so the font used depends on what is installed.
  font.setFamilies({"MS PGothic", "Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "sans-serif"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(pointSize);
  return font;
}

void RenderSpectrumGraph(QImage& image, const GraphInput& input) {
  image.fill(Qt::white);
  QPainter painter(&image);
  QPainterCanvas canvas(painter);
  DrawSpectrumGraph(canvas, input);
}

void PaintSpectrumGraph(QPainter& target, QSize clientSize, const GraphInput& input) {
  // An empty size would give a null image, on which no painter can start.
  if (clientSize.isEmpty()) return;
  QImage image(clientSize, QImage::Format_RGB32);
  RenderSpectrumGraph(image, input);
  target.drawImage(0, 0, image);
}

}  // namespace orvane
