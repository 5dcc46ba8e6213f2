/*
 * Runs one stored drawing function against three targets: the widget, an image saved as PNG and an
 * SVG generator. DrawOn gives each of them the same white ground, antialiasing and area starting
 * at (0, 0), so a saved chart is laid out anew for its file's size instead of being a scaled
 * screenshot. The context menu leads to SaveAs, which asks for the path, and SaveCanvasDrawing
 * writes the file.
 */
#include "ui/qc_chart_view.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cerrno>

#include "ui/qpainter_canvas.h"

namespace orvane {

namespace {

void DrawOn(QPainter& painter, QSize size, const CanvasDrawing& draw) {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterCanvas canvas(painter);
  // Before the first SetDrawing the function is empty, and the area just stays white.
  if (draw) draw(canvas, {0, 0, size.width(), size.height()});
}

}  // namespace

int SaveCanvasDrawing(const std::filesystem::path& path, ChartFormat format, QSize size, const CanvasDrawing& draw) {
  // Checked before the file is opened, so a refused size leaves an existing file as it was.
  if (size.width() < kMinChartSide || size.height() < kMinChartSide || size.width() > kMaxChartSide ||
      size.height() > kMaxChartSide) {
    return EINVAL;
  }
  // Writes to a temporary file; any return before commit() discards it and keeps the old file.
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return EACCES;
  bool written = true;
  if (format == ChartFormat::Png) {
    QImage image(size, QImage::Format_RGB32);
    {
      // The inner block ends the painter before save reads the image.
      QPainter painter(&image);
      DrawOn(painter, size, draw);
    }
    written = image.save(&file, "PNG");
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&svg);
    DrawOn(painter, size, draw);
    // end() completes the SVG text in the file, so it has to come before commit().
    written = painter.end();
  }
  if (!written || !file.commit()) return EIO;
  return 0;
}

// dialogs is kept by reference and must outlive the view.
QcChartView::QcChartView(FileDialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setMinimumSize(320, 200);
}

void QcChartView::SetDrawing(CanvasDrawing draw) {
  draw_ = std::move(draw);
  update();
}

void QcChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawOn(painter, size(), draw_);
}

void QcChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* png = menu.addAction(QString::fromUtf8(kQcChartPngMenuText));
  QAction* svg = menu.addAction(QString::fromUtf8(kQcChartSvgMenuText));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == png || chosen == svg) SaveAs(chosen == svg ? ChartFormat::Svg : ChartFormat::Png);
}

bool QcChartView::SaveAs(ChartFormat format) {
  const bool svg = format == ChartFormat::Svg;
  FileDialogOptions options;
  options.defaultExtension = svg ? "svg" : "png";
  options.filter = svg ? "SVG (*.svg)|*.svg||" : "PNG (*.png)|*.png||";
  const std::optional<std::filesystem::path> path = dialogs_.ChooseSaveFile(options);
  // Cancelling is no failure: false is kept for a write that went wrong.
  if (!path) return true;
  if (SaveCanvasDrawing(*path, format, kQcChartFileSize, draw_) == 0) return true;
  if (onSaveFailed) onSaveFailed(path->string());
  return false;
}

}  // namespace orvane
