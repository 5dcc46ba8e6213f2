// The chart's context menu: the chart saved as PNG or SVG at a chosen size, drawn by the
// window's own drawing code with the comparison curve as shown.
#include <QContextMenuEvent>
#include <QMenu>

#include "ui/chart_export.h"
#include "ui/chart_size_dialog.h"
#include "ui/main_window.h"
#include "ui/program_translation.h"
#include "ui/qc_window.h"

namespace orvane {

namespace {
// Right-clicking a bare part of the chart opens a menu that leads either to the quality-control
// window or to SaveChartAs. Saving asks for the size first and the path second, and cancelling
// either one ends it with nothing written. Only a successful write is reported to the session.
constexpr const char* kChartSaveCaption = "グラフ保存エラー";
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // QRect takes a width and height, so the right and bottom edges fall outside: left 10 and right
  // 110 would cover columns 10 to 109.
  const QRect chart(kChartArea.left, kChartArea.top, kChartArea.right - kChartArea.left,
                    kChartArea.bottom - kChartArea.top);
  // A click that lands on a child widget over the chart gets the default handling too.
  if (!chart.contains(event->pos()) || childAt(event->pos())) {
    QDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  QAction* png = menu.addAction(Translated(kChartPngMenuText));
  QAction* svg = menu.addAction(Translated(kChartSvgMenuText));
  menu.addSeparator();
  QAction* quality = menu.addAction(Translated(kQcMenuText));
  QAction* chosen = menu.exec(event->globalPos());
  // Dismissing the menu returns null, which matches none of the actions.
  if (chosen == png || chosen == svg) SaveChartAs(chosen == svg);
  if (chosen == quality) OpenQualityControl();
}

void MainWindow::SaveChartAs(bool svg) {
  const std::optional<std::pair<int, int>> size =
      runChartSizeDialog_ ? runChartSizeDialog_() : RunChartSizeDialog(this);
  if (!size) return;
  FileDialogOptions options;
  options.defaultExtension = svg ? "svg" : "png";
  options.filter = svg ? "SVG (*.svg)|*.svg||" : "PNG (*.png)|*.png||";
  const std::optional<std::filesystem::path> path = dialogs_->ChooseSaveFile(options);
  if (!path) return;
  // ChartInput computes the custom curves into these lists, so they live here until SaveChart has
  // returned.
  std::vector<float> currentCustom, compareCustom;
  const int error = SaveChart(*path, svg ? ChartFormat::Svg : ChartFormat::Png, QSize(size->first, size->second),
                              ChartInput(currentCustom, compareCustom));
  if (error != 0) {
    dialogs_->ShowError(kExportFileFailedText + path->string(), kChartSaveCaption);
    return;
  }
  session_->NoteWritten(WrittenKind::Chart, *path);
}

}  // namespace orvane
