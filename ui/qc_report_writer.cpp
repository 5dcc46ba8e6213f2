/*
 * Writes the report on one standard as an A4 PDF: its limits and statistics, the two charts, a
 * table of the evaluations and then the details of each evaluation from a new page on. The drawing
 * functions share one Pages object, whose cursor y moves down as they draw and which changes the
 * page when room runs out. WriteQcReport checks the input before anything else, because the
 * drawing functions dereference the standard and take its first condition. The target file is
 * replaced only after all drawing has succeeded.
 */
#include "ui/qc_report_writer.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>
#include <memory>

#include "foundation/text_io.h"
#include "quality/tolerance_outline.h"
#include "ui/qc_charts.h"
#include "ui/qpainter_canvas.h"
#include "ui/report_page.h"

namespace orvane {
namespace {

// The margin and the heights below are pixels at this resolution, so changing it alone changes
// their printed size: 90 pixels at 150 dpi are 0.6 inch, about 15 mm.
constexpr int kReportDpi = 150;
constexpr int kMargin = 90;
constexpr int kLineHeight = 36;
constexpr int kTrendHeight = 420;
constexpr int kPlotHeight = 560;
constexpr double kTitlePoints = 16;
constexpr double kTextPoints = 9;

std::unique_ptr<QGuiApplication> EnsureApplication() {
  // Qt needs a QGuiApplication to draw text. A running program already has its application, which
  // is used as it is; null then tells the caller that there is nothing to own.
  if (QCoreApplication::instance()) return nullptr;
  // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
  // and not locals.
  static int argc = 1;
  static char name[] = "orvane-cli";
  static char* argv[] = {name, nullptr};
  // Has to be set before the application is constructed, which picks its platform then; offscreen
  // works without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Latin runs unshaped, so that the PDF's numbers stay searchable (as the sample report does).
QFont ReportFont(double points, bool bold = false) {
  QFont font = GraphFont(points);
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setBold(bold);
  return font;
}

QColor ToQColor(CanvasColour c) { return QColor(c.red, c.green, c.blue); }

class Pages {
 public:
  Pages(QPdfWriter& pdf, QPainter& painter) : pdf_(pdf), painter_(painter) { Top(); }
  int x() const { return kMargin; }
  int width() const { return pdf_.width() - 2 * kMargin; }
  // A reference, so that code which draws for itself, such as the charts, can move the cursor past
  // what it drew.
  int& y() { return y_; }
  bool ok() const { return ok_; }
  // A new page when fewer than height pixels are left on this one.
  void Room(int height) {
    if (y_ + height > pdf_.height() - kMargin) NewPage();
  }
  void NewPage() {
    // A failure sticks: once newPage() has failed it is not called again, and drawing goes on
    // until WriteQcReport asks ok() at the end.
    ok_ = ok_ && pdf_.newPage();
    Top();
  }
  void Line(const std::string& text, double points = kTextPoints, bool bold = false, QColor colour = Qt::black) {
    Room(kLineHeight);
    painter_.setFont(ReportFont(points, bold));
    painter_.setPen(colour);
    // A text larger than kTextPoints gets a box of two line heights, 72 pixels instead of 36, and
    // the cursor moves on by the same amount.
    painter_.drawText(QRect(x(), y_, width(), points > kTextPoints ? 2 * kLineHeight : kLineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
    y_ += points > kTextPoints ? 2 * kLineHeight : kLineHeight;
  }
  // One row of cells of the given widths (fractions of the page width).
  void Row(const std::vector<std::string>& cells, const std::vector<double>& widths, bool bold = false,
           const std::vector<QColor>& colours = {}) {
    Room(kLineHeight);
    painter_.setFont(ReportFont(kTextPoints, bold));
    double cx = x();
    // widths needs an entry for each cell. colours may be shorter or empty; cells without a colour
    // are black.
    for (size_t i = 0; i < cells.size(); ++i) {
      const int w = static_cast<int>(widths[i] * width());
      painter_.setPen(i < colours.size() ? colours[i] : QColor(Qt::black));
      // The 8 pixels taken off the width keep neighbouring columns apart.
      painter_.drawText(QRect(static_cast<int>(cx), y_, w - 8, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(cells[i]));
      cx += w;
    }
    y_ += kLineHeight;
  }
  QPainter& painter() { return painter_; }
  QRect page() const { return QRect(0, 0, pdf_.width(), pdf_.height()); }

 private:
  void Top() { y_ = kMargin; }
  QPdfWriter& pdf_;
  QPainter& painter_;
  int y_ = kMargin;
  bool ok_ = true;
};

std::string RangeText(const ComponentRange& r) { return FormatC("%g .. %g", r.lower, r.upper); }

void DrawStandard(Pages& p, const QcReportInput& input) {
  const Standard& s = *input.standard;
  const ToleranceSet& t = s.tolerance;
  p.Line("品質管理レポート / Quality-control report", kTitlePoints, true);
  p.Line("標準 / Standard: " + s.name + "    作成 / made " + s.createdAt);
  if (!s.note.empty()) p.Line("メモ / Note: " + s.note);
  // The typed or stored L*a*b* values and their condition are printed only when the standard has
  // no spectrum.
  p.Line(s.colour.spectrum ? std::string("分光反射率の標準 / spectral standard (380-780 nm)")
                           : FormatC("L*a*b* の標準 / L*a*b* standard under %s: %.2f, %.2f, %.2f",
                                     ConditionName(s.colour.labCondition).c_str(), s.colour.lab.l, s.colour.lab.a, s.colour.lab.b));
  // warnFraction is a fraction of the limit and is shown in percent: 0.8 appears as 80 %.
  std::string limits = "条件 / Conditions: " + ConditionList(t.conditions) + "    式 / Formula: " + FormulaName(t.formula) +
                       FormatC("    ΔE 許容差 / limit %g    注意 / warning at %g %%", t.limit, t.warnFraction * 100);
  p.Line(limits);
  std::string components;
  // Points at the optionals instead of copying them. Ranges that are not set are skipped, and the
  // separator is added only when something already stands before it, so the line never begins with
  // blanks.
  const std::pair<const char*, const std::optional<ComponentRange>*> ranges[] = {
      {"ΔL*", &t.dL}, {"ΔC*ab", &t.dC}, {"ΔH*ab", &t.dH}, {"Δa*", &t.da}, {"Δb*", &t.db}};
  for (const auto& [name, range] : ranges)
    if (*range) components += std::string(components.empty() ? "" : "    ") + name + " " + RangeText(**range);
  if (t.metamerismLimit) components += FormatC("%sMI ≤ %g", components.empty() ? "" : "    ", *t.metamerismLimit);
  if (!components.empty()) p.Line("成分 / Components: " + components);
  const EvaluationStatistics& st = input.statistics;
  // Only a period open at both ends reads as all; with one end set, the other side of the dash
  // stays blank.
  std::string period = input.range.from.empty() && input.range.to.empty() ? "全期間 / all"
                                                                         : input.range.from + " - " + input.range.to;
  p.Line("期間 / Period: " + period);
  p.Line(FormatC("件数 / count %lld    平均 / mean %.4f    標準偏差 / sd %.4f    最小 / min %.4f    最大 / max %.4f",
                 st.count, st.mean, st.standardDeviation, st.minimum, st.maximum));
  p.Line(FormatC("合格 / pass %lld    注意 / warning %lld    不合格 / fail %lld", st.pass, st.warn, st.fail));
}

void DrawCharts(Pages& p, const QcReportInput& input) {
  const ToleranceSet& t = input.standard->tolerance;
  // In the order points, limit, warning limit: a limit of 2 with a fraction of 0.8 puts the
  // warning line at 1.6.
  TrendChartInput trend{{}, t.limit, t.limit * t.warnFraction};
  AbPlotInput ab;
  ab.dLRange = t.dL;
  for (const EvaluationRecord& r : input.evaluations) {
    // Without a result for a condition there is nothing to plot, and front() below needs one. The
    // evaluation still has its row in the table.
    if (r.result.conditions.empty()) continue;
    // The first condition stands for the evaluation in both charts. The trend point takes the
    // overall verdict but the a*b* point that of this condition, so the same evaluation can differ
    // in colour between them.
    const ConditionResult& primary = r.result.conditions.front();
    trend.points.push_back({r.time, primary.deltaE, r.result.verdict});
    ab.samples.push_back({primary.components.dL, primary.components.da, primary.components.db, primary.verdict});
  }
  // The outline is worked out around the standard's own L*a*b* under the first condition of the
  // tolerance set, which WriteQcReport has made sure exists.
  ab.outline = ToleranceOutline(t.formula, StandardLab(input.standard->colour, t.conditions.front()), t.limit);
  // Asks for both charts together with their two gaps of 20 pixels, 1020 in all, so that they stay
  // on one page.
  p.Room(kTrendHeight + kPlotHeight + 40);
  QPainter& painter = p.painter();
  // The canvas changes pen, font and render hints; save and restore keep that away from the text
  // drawn afterwards.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterCanvas canvas(painter);
  DrawTrendChart(canvas, {p.x(), p.y(), p.x() + p.width(), p.y() + kTrendHeight}, trend);
  p.y() += kTrendHeight + 20;
  DrawAbPlot(canvas, {p.x(), p.y(), p.x() + p.width() / 2, p.y() + kPlotHeight}, ab);
  p.y() += kPlotHeight + 20;
  painter.restore();
}

const std::vector<double> kTableWidths = {0.34, 0.26, 0.14, 0.13, 0.13};

void DrawTable(Pages& p, const QcReportInput& input) {
  p.Row({"試料 / Sample", "日時 / Time", "ΔE (" + ConditionName(input.standard->tolerance.conditions.front()) + ")", "ばらつき",
         "判定"},
        kTableWidths, true);
  for (const EvaluationRecord& r : input.evaluations) {
    const double dE = r.result.conditions.empty() ? 0 : r.result.conditions.front().deltaE;
    // The spread is optional, and a dash marks an evaluation without one.
    p.Row({r.sampleName + (r.sampleDeleted ? " (削除済み)" : ""), r.time, FormatC("%.4f", dE),
           r.spread ? FormatC("%.4f", *r.spread) : std::string("-"), std::string(VerdictText(r.result.verdict))},
          kTableWidths, false, {Qt::black, Qt::black, Qt::black, Qt::black, ToQColor(VerdictColour(r.result.verdict))});
  }
}

void DrawSamplePage(Pages& p, const QcReportInput& input, size_t index) {
  const EvaluationRecord& r = input.evaluations[index];
  // samples runs parallel to evaluations by index. If it is shorter or holds a null pointer here,
  // the page falls back to the name stored with the evaluation.
  const SampleRecord* sample = index < input.samples.size() ? input.samples[index].get() : nullptr;
  p.NewPage();
  if (sample) {
    ReportInput shown;
    shown.bandTables = input.bandTables;
    shown.range = input.chartRange;
    // The sample's page is drawn from the top of the sheet and returns where it ended; the cursor
    // continues half a line below that.
    p.y() = DrawSampleReportPage(p.painter(), p.page(), shown, *sample) + kLineHeight / 2;
  } else {
    p.Line(r.sampleName, kTitlePoints, true);
  }
  p.Line("評価日時 / Judged: " + r.time + "    試料ファイル / file: " + r.sampleFile + (r.sampleDeleted ? "  (削除済み / deleted)" : ""));
  if (r.spread) p.Line(FormatC("ばらつき / spread (ΔE00): %.4f", *r.spread));
  const std::vector<double> widths = {0.16, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12};
  p.Row({"条件", "ΔL*", "Δa*", "Δb*", "ΔC*ab", "ΔH*ab", "ΔE", "判定"}, widths, true);
  for (const ConditionResult& c : r.result.conditions) {
    const ColourDifference& d = c.components;
    // Seven black cells, then the verdict in its colour as the eighth, to match the eight widths,
    // which add up to the full page width.
    std::vector<QColor> colours(7, Qt::black);
    colours.push_back(ToQColor(VerdictColour(c.verdict)));
    p.Row({ConditionName(c.condition), FormatC("%.4f", d.dL), FormatC("%.4f", d.da), FormatC("%.4f", d.db), FormatC("%.4f", d.dC),
           FormatC("%.4f", d.dH), FormatC("%.4f", c.deltaE), std::string(VerdictText(c.verdict))},
          widths, false, colours);
  }
  // The index goes in the first value column, and the empty cells push the verdict under its own
  // heading.
  for (const MetamerismResult& m : r.result.metamerism)
    p.Row({"MI " + ConditionName(m.condition), FormatC("%.4f", m.index), "", "", "", "", "", std::string(VerdictText(m.verdict))},
          widths, false, {Qt::black, Qt::black, Qt::black, Qt::black, Qt::black, Qt::black, Qt::black, ToQColor(VerdictColour(m.verdict))});
  p.y() += kLineHeight / 2;
  p.Line("総合判定 / Overall: " + std::string(VerdictText(r.result.verdict)), kTitlePoints, true, ToQColor(VerdictColour(r.result.verdict)));
}

}  // namespace

int WriteQcReport(const QcReportInput& input, const std::filesystem::path& out) {
  // Everything below relies on this check: the standard is dereferenced, and front() is taken of
  // its conditions without asking again.
  if (!input.standard || input.standard->tolerance.conditions.empty()) return EINVAL;
  // Held until the function returns, because fonts and painters need the application while the
  // pages are drawn.
  const std::unique_ptr<QGuiApplication> application = EnsureApplication();
  QSaveFile file(QString::fromStdString(out.string()));
  if (!file.open(QIODevice::WriteOnly)) return EACCES;
  bool drawn = false;
  {
    // The writer lives in an inner block so that it is finished with the file before the file is
    // committed or cancelled.
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(kReportDpi);
    // Pages applies kMargin itself, and the sample page is given the whole sheet, so the writer
    // must not add margins of its own.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("ORVANE"));
    pdf.setTitle(QStringLiteral("ORVANE quality-control report"));
    // Declared after pdf and so destroyed before it, even when painting stops early.
    QPainter painter;
    drawn = painter.begin(&pdf);
    if (drawn) {
      Pages pages(pdf, painter);
      DrawStandard(pages, input);
      DrawCharts(pages, input);
      DrawTable(pages, input);
      for (size_t i = 0; i < input.evaluations.size(); ++i) DrawSamplePage(pages, input, i);
      // end() completes the PDF, and its result counts as well as that of the page changes.
      drawn = pages.ok() && painter.end();
    }
  }
  if (!drawn) {
    // Drops the temporary file, so an earlier report at this path stays as it was.
    file.cancelWriting();
    return EIO;
  }
  return file.commit() ? 0 : EIO;
}

}  // namespace orvane
