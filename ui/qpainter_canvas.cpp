#include "ui/qpainter_canvas.h"

#include <QPen>
#include <QPolygon>
#include <QString>

namespace orvane {
namespace {

QColor ToQColor(CanvasColour c) { return QColor(c.red, c.green, c.blue); }

// Canvas rectangles exclude their right and bottom edges, as QRect's width and height do.
QRect ToQRect(const CanvasRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The chart's geometry is in pixels of the window's image, where a point is 96/72 of them.
constexpr double kChartDpi = 96;

int TextFlags(TextAlign align) {
  const int horizontal = align == TextAlign::Centre ? Qt::AlignHCenter
                         : align == TextAlign::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  return horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
}

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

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

// Sized for the chart's pixels on any device (a PDF of 150 dpi, an SVG of 72), so that the texts
// keep their size beside the lines when the chart is scaled.
void QPainterCanvas::SelectFont(double pointSize) {
  const int deviceDpi = painter_.device() ? painter_.device()->logicalDpiY() : 0;
  painter_.setFont(GraphFont(deviceDpi > 0 ? pointSize * kChartDpi / deviceDpi : pointSize));
}

void QPainterCanvas::Text(const CanvasRect& rect, std::string_view utf8, TextAlign align) {
  painter_.save();
  painter_.setPen(Qt::black);
  painter_.drawText(ToQRect(rect), TextFlags(align), FromUtf8(utf8));
  painter_.restore();
}

QRectF QPainterCanvas::TextBounds(const CanvasRect& rect, std::string_view utf8, TextAlign align) const {
  return painter_.boundingRect(QRectF(ToQRect(rect)), TextFlags(align), FromUtf8(utf8));
}

void QPainterCanvas::SetClip(const CanvasRect& rect) { painter_.setClipRect(ToQRect(rect)); }

void QPainterCanvas::ClearClip() { painter_.setClipping(false); }

QStringList GraphFontFamilies() {
  return {"MS PGothic", "Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "sans-serif"};
}

QFont GraphFont(double pointSize) {
  QFont font;
  font.setFamilies(GraphFontFamilies());
  font.setStyleHint(QFont::SansSerif);
  // Shaped Latin runs take digit variants that a PDF cannot map back to their characters: the
  // legend's "Sample2" would read "Sample" in the report's text.
  font.setStyleStrategy(QFont::PreferNoShaping);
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
