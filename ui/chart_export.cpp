/*
 * Paints one chart through a single routine, so the PNG, the SVG and an outside painter get the
 * same picture. SaveChart checks the size, opens the destination, runs DrawChartInto on an image
 * or an SVG generator and then commits. A failure while drawing or encoding discards the new data,
 * leaving a previous file at that path as it was.
 */
#include "ui/chart_export.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cerrno>

#include "ui/qpainter_canvas.h"

namespace orvane {

void DrawChartInto(QPainter& painter, const QRectF& target, const GraphInput& input) {
  const double areaWidth = kChartArea.right - kChartArea.left;
  const double areaHeight = kChartArea.bottom - kChartArea.top;
  // The smaller ratio fits the whole area; a target that is too wide keeps white bands at its
  // sides.
  const double scale = std::min(target.width() / areaWidth, target.height() / areaHeight);
  painter.save();
  painter.fillRect(target, Qt::white);
  painter.setClipRect(target);
  painter.setRenderHint(QPainter::Antialiasing);
  // Painter transforms reach a point last call first: the area's corner moves to the origin, is
  // scaled, and is then shifted to the centred position.
  painter.translate(target.center().x() - areaWidth * scale / 2, target.center().y() - areaHeight * scale / 2);
  painter.scale(scale, scale);
  painter.translate(-kChartArea.left, -kChartArea.top);
  QPainterCanvas canvas(painter);
  DrawSpectrumGraph(canvas, input);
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
      // The inner block ends the painter before the image is encoded.
      QPainter painter(&image);
      DrawChartInto(painter, whole, input);
    }
    written = image.save(&file, "PNG");
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(whole);
    svg.setTitle(QStringLiteral("ORVANE"));
    QPainter painter;
    written = painter.begin(&svg);
    if (written) {
      DrawChartInto(painter, whole, input);
      written = painter.end();
    }
  }
  if (!written) {
    file.cancelWriting();
    return EIO;
  }
  return file.commit() ? 0 : EIO;
}

}  // namespace orvane
