/*
 * Renders the chart away from the window through one routine, which paints into any QPainter, and
 * a saver that points it at an image or an SVG generator. The saver builds the result first and
 * lets QSaveFile replace the target at the end, so a failure leaves an existing file untouched.
 */
#include "ui/chart_export.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cerrno>

#include "ui/qpainter_canvas.h"

namespace orvane {

namespace {

// QSvgGenerator names only a font's first family, a Windows font: every text gets the whole
// list, so that viewers without it take a Japanese font they have.
QByteArray WithFontFallbacks(QByteArray svg) {
  QStringList quoted;
  for (const QString& family : GraphFontFamilies())
    quoted << (family == QLatin1String("sans-serif") ? family : "'" + family + "'");
  const QByteArray families = "font-family=\"" + quoted.join(", ").toUtf8() + "\"";
  static const QByteArray kAttribute = "font-family=\"";
  // The search resumes after the inserted text, since that contains the attribute name again and
  // would otherwise be found forever.
  for (qsizetype at = svg.indexOf(kAttribute); at >= 0; at = svg.indexOf(kAttribute, at + families.size())) {
    const qsizetype end = svg.indexOf('"', at + kAttribute.size());
    if (end < 0) break;
    svg.replace(at, end + 1 - at, families);
  }
  return svg;
}

}  // namespace

void DrawChartInto(QPainter& painter, const QRectF& target, const GraphInput& input) {
  const CanvasRect& area = kStandaloneChartArea;
  const double areaWidth = area.right - area.left;
  const double areaHeight = area.bottom - area.top;
  // The smaller ratio wins, so the chart fits both ways: ratios of 2 and 1.5 give 1.5, with white
  // left over at the sides.
  const double scale = std::min(target.width() / areaWidth, target.height() / areaHeight);
  painter.save();
  painter.fillRect(target, Qt::white);
  painter.setClipRect(target);
  painter.setRenderHint(QPainter::Antialiasing);
  // Order matters: move to the centred corner, scale, then shift the area's own corner to the
  // origin in chart units.
  painter.translate(target.center().x() - areaWidth * scale / 2, target.center().y() - areaHeight * scale / 2);
  painter.scale(scale, scale);
  painter.translate(-area.left, -area.top);
  QPainterCanvas canvas(painter);
  // The caller's input is const, so the placement is changed on a copy.
  GraphInput standalone = input;
  standalone.placement = GraphPlacement::Standalone;
  DrawSpectrumGraph(canvas, standalone);
  painter.restore();
}

int SaveChart(const std::filesystem::path& path, ChartFormat format, QSize size, const GraphInput& input) {
  if (size.width() < kMinChartSide || size.height() < kMinChartSide || size.width() > kMaxChartSide ||
      size.height() > kMaxChartSide) {
    return EINVAL;
  }
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return EACCES;
  const QRectF whole(QPointF(0, 0), QSizeF(size));
  bool written = true;
  if (format == ChartFormat::Png) {
    QImage image(size, QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is saved.
      QPainter painter(&image);
      DrawChartInto(painter, whole, input);
    }
    written = image.save(&file, "PNG");
  } else {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(whole);
    svg.setTitle(QStringLiteral("ORVANE"));
    QPainter painter;
    written = painter.begin(&svg);
    if (written) {
      DrawChartInto(painter, whole, input);
      // Ending the painter completes the SVG, so the buffer is read after this.
      written = painter.end();
    }
    const QByteArray bytes = WithFontFallbacks(buffer.data());
    written = written && file.write(bytes) == bytes.size();
  }
  if (!written) {
    file.cancelWriting();
    return EIO;
  }
  return file.commit() ? 0 : EIO;
}

}  // namespace orvane
