// A quality-control chart in a widget: drawn by its Qt-free drawing function on the canvas
// (qc_charts.h) on every repaint, and saved from its context menu as PNG or SVG.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "core/view_types.h"
#include "ui/chart_export.h"
#include "ui/graph_canvas.h"

namespace orvane {

constexpr const char* kQcChartPngMenuText = "PNGで保存...";
constexpr const char* kQcChartSvgMenuText = "SVGで保存...";
constexpr QSize kQcChartFileSize{1200, 600};

using CanvasDrawing = std::function<void(GraphCanvas& canvas, const CanvasRect& area)>;

// Draws drawing over area of the given size (filled white first) into a PNG or SVG file,
// through a temporary file renamed into place. 0 or an errno value.
int SaveCanvasDrawing(const std::filesystem::path& path, ChartFormat format, QSize size, const CanvasDrawing& draw);

class QcChartView : public QWidget {
 public:
  QcChartView(FileDialogs& dialogs, QWidget* parent = nullptr);
  void SetDrawing(CanvasDrawing draw);
  // The file chosen is written; false when the write failed (the dialogs' owner tells why).
  bool SaveAs(ChartFormat format);
  std::function<void(const std::string& failedPath)> onSaveFailed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  FileDialogs& dialogs_;
  CanvasDrawing draw_;
};

}  // namespace orvane
