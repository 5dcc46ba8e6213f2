/*
 * Draws samples as A4 PDF pages, one sample to a page, and offers the same page drawing to other
 * reports through a painter they supply. A record first passes through Shown, which recomputes its
 * colours on a copy, and then DrawPage lays it out from top to bottom with a running y: heading,
 * chart, colour values with patch, an optional comparison block and the condition table.
 * WriteSampleReport owns the file, the PDF writer and the painter, and commits the file only after
 * the painter has ended without failure.
 */
#include "ui/report_writer.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>
#include <memory>
#include <optional>

#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "spectral/colour_difference.h"
#include "spectral/colour_engine.h"
#include "spectral/metamerism.h"
#include "ui/chart_export.h"
#include "ui/difference_display.h"
#include "ui/qpainter_canvas.h"
#include "ui/report_page.h"
#include "ui/result_display.h"

namespace orvane {
namespace {

constexpr int kReportDpi = 150;
constexpr int kMargin = 90;            // report pixels at kReportDpi
// At 150 dpi 42 pixels are about 20 points, so a line holds the 10 point text and two lines the 16
// point title. The pixel sizes do not follow kReportDpi: a change there means scaling them too.
constexpr int kLineHeight = 42;
constexpr int kChartHeight = 620;
constexpr double kTitlePoints = 16;
constexpr double kTextPoints = 10;
constexpr QColor kPassColour{0, 128, 0};
constexpr QColor kFailColour{200, 0, 0};

// Without an application (orvane-cli) fonts and the PDF engine need one: a QGuiApplication
// on the offscreen platform, which needs no display, for the time of the report.
std::unique_ptr<QGuiApplication> EnsureApplication() {
  if (QCoreApplication::instance()) return nullptr;
  // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "orvane-cli";
  static char* argv[] = {name, nullptr};
  // Has to be set before the constructor runs, which picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Without shaping, Latin runs take the font's plain glyphs, which the PDF maps back to their
// characters; shaped runs of this font take digit variants that it cannot, and the values
// would be lost when the report's text is searched or copied.
QFont ReportFont(double points) {
  QFont font = GraphFont(points);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// names sets the number of cells and values is indexed alongside it, so values needs at least as
// many entries.
void DrawCells(QPainter& painter, int x, int y, int columnWidth, const std::vector<std::string>& names,
               const std::vector<std::string>& values) {
  for (size_t i = 0; i < names.size(); ++i) {
    const int cx = x + static_cast<int>(i) * columnWidth;
    painter.drawText(QRect(cx, y, columnWidth - 10, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(names[i] + "  " + values[i]));
  }
}

// A record's colours as the window's result fields show them.
SampleRecord Shown(const ReportInput& input, const SampleRecord& record) {
  SampleRecord shown = record;
  ComputeColour(shown, input.customReference, input.bandTables);
  return shown;
}

// The chart as the window draws it; the custom curves are computed into the two lists.
GraphInput ChartOf(const ReportInput& input, const SampleRecord& sample, std::vector<float>& currentCustom,
                   std::vector<float>& compareCustom) {
  GraphInput graph;
  graph.range = input.range;
  graph.current = ShownCurveOf(sample, input.customReference, currentCustom);
  if (input.compare) {
    graph.compare = ShownCurveOf(*input.compare, input.customReference, compareCustom);
    graph.showCompare = true;
  }
  return graph;
}

// Takes four lines from y, which DrawPage adds afterwards; another row here needs the same change
// there.
void DrawDifference(QPainter& painter, const ReportInput& input, const SampleRecord& compare,
                    const SampleRecord& sample, int x, int y, int columnWidth) {
  const ColourDifference d =
      ComputeColourDifference({compare.lStar, compare.aStar, compare.bStar}, {sample.lStar, sample.aStar, sample.bStar});
  const DifferenceTexts t = FormatDifferenceTexts(d);
  painter.drawText(QRect(x, y, columnWidth * 4, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString("比較先 / Comparison: " + compare.name));
  DrawCells(painter, x, y + kLineHeight, columnWidth, {"ΔL*", "Δa*", "Δb*", "ΔC*ab"}, {t[0], t[1], t[2], t[3]});
  DrawCells(painter, x, y + 2 * kLineHeight, columnWidth, {"ΔH*ab", "ΔE*ab", "ΔE00", "許容差"},
            {t[4], t[5], t[6], FormatC("%.2f", input.tolerance)});
  // The verdict rests on ΔE00, not on ΔE*ab, and uses the computed number, not its printed text.
  const bool pass = WithinTolerance(d.dE00, input.tolerance);
  QFont bold = painter.font();
  bold.setBold(true);
  // Bold and the verdict colour must not reach the condition table, which is drawn next with the
  // same painter.
  painter.save();
  painter.setFont(bold);
  painter.setPen(pass ? kPassColour : kFailColour);
  painter.drawText(QRect(x, y + 3 * kLineHeight, columnWidth * 2, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(pass ? kPassText : kFailText));
  painter.restore();
}

// L*a*b* by the colour engine (the sample's own joined spectrum, 5 nm, 380..780 nm) under the
// conditions people check against, and the metamerism indices against the comparison sample.
constexpr ColourCondition kReportConditions[] = {{Illuminant::D65, Observer::Deg10},
                                                 {Illuminant::D50, Observer::Deg2},
                                                 {Illuminant::A, Observer::Deg10},
                                                 {Illuminant::F11, Observer::Deg10}};
constexpr ColourCondition kMetamerismReference{Illuminant::D65, Observer::Deg10};
// Each test takes two of the page's five columns in the last row, so two fit and a third would run
// past the right margin.
constexpr ColourCondition kMetamerismTests[] = {{Illuminant::A, Observer::Deg10}, {Illuminant::F11, Observer::Deg10}};

void DrawTextRow(QPainter& painter, int x, int y, int columnWidth, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i)
    painter.drawText(QRect(x + static_cast<int>(i) * columnWidth, y, columnWidth - 10, kLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(texts[i]));
}

// Returns the y below the table.
int DrawConditionTable(QPainter& painter, const SampleRecord* compare, const SampleRecord& sample, int x, int y,
                       int columnWidth) {
  const EngineSpectrum spectrum = EngineSpectrumOf(sample);
  DrawTextRow(painter, x, y, columnWidth, {"観察条件 / Condition", "L*", "a*", "b*"});
  // y moves before each row, so after the loop it is the top of the last row and one more line is
  // added on return. Without a comparison the table takes five lines, 210 pixels.
  for (ColourCondition c : kReportConditions) {
    y += kLineHeight;
    const LabValues lab = ColourUnder(spectrum, c).lab;
    DrawTextRow(painter, x, y, columnWidth,
                {ConditionName(c), FormatC("%.2f", lab.l), FormatC("%.2f", lab.a), FormatC("%.2f", lab.b)});
  }
  if (!compare) return y + kLineHeight;
  y += kLineHeight + 20;
  painter.drawText(QRect(x, y, columnWidth * 5, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString("メタメリズム指数 ΔE00 / Metamerism index against " + compare->name));
  y += kLineHeight;
  const EngineSpectrum standard = EngineSpectrumOf(*compare);
  std::vector<std::string> cells;
  for (ColourCondition test : kMetamerismTests)
    cells.push_back(ConditionName(kMetamerismReference) + " → " + ConditionName(test) + "  " +
                    FormatC("%.2f", MetamerismIndex(standard, spectrum, kMetamerismReference, test)));
  DrawTextRow(painter, x, y, 2 * columnWidth, cells);
  return y + kLineHeight;
}

// Returns the y below what it drew.
int DrawPage(QPainter& painter, const QRect& page, const ReportInput& input, const SampleRecord* compare,
             const SampleRecord& sample) {
  // The layout is made of fixed heights. On A4, about 1754 pixels high, y is 236 after the
  // heading, 886 after the chart, 1042 after the values, 1240 after the difference block and 1554
  // after the table with its metamerism row. That leaves about 110 pixels above the bottom margin
  // for additions.
  const int x = page.left() + kMargin;
  const int width = page.width() - 2 * kMargin;
  int y = page.top() + kMargin;
  painter.setPen(Qt::black);
  painter.setFont(ReportFont(kTitlePoints));
  painter.drawText(QRect(x, y, width, 2 * kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(sample.name));
  y += 2 * kLineHeight;
  painter.setFont(ReportFont(kTextPoints));
  // Positions in r: 0 to 2 are X Y Z, 3 to 5 L* a* b*, 6 to 8 R G B, 9 temperature and 10
  // humidity.
  const ResultTexts r = FormatResultTexts(sample);
  painter.drawText(QRect(x, y, width, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString("測定日時 " + sample.dateTime + "    温度(℃) " + r[9] + "    湿度(%) " + r[10]));
  y += kLineHeight + 20;

  // Declared here so that curves computed into them last until DrawChartInto has finished.
  std::vector<float> currentCustom, compareCustom;
  DrawChartInto(painter, QRectF(x, y, width, kChartHeight), ChartOf(input, sample, currentCustom, compareCustom));
  y += kChartHeight + 30;

  const int columnWidth = width / 5;
  DrawCells(painter, x, y, columnWidth, {"X", "Y", "Z"}, {r[0], r[1], r[2]});
  DrawCells(painter, x, y + kLineHeight, columnWidth, {"L*", "a*", "b*"}, {r[3], r[4], r[5]});
  DrawCells(painter, x, y + 2 * kLineHeight, columnWidth, {"R", "G", "B"}, {r[6], r[7], r[8]});
  const QRect patch(x + 3 * columnWidth + 20, y, 2 * columnWidth - 20, 3 * kLineHeight);
  painter.fillRect(patch, QColor(sample.red, sample.green, sample.blue));
  painter.drawRect(patch);
  y += 3 * kLineHeight + 30;

  if (compare) {
    DrawDifference(painter, input, *compare, sample, x, y, columnWidth);
    y += 4 * kLineHeight + 30;
  }
  return DrawConditionTable(painter, compare, sample, x, y, columnWidth);
}

}  // namespace

// The null comparison leaves out the difference block and the metamerism indices.
int DrawSampleReportPage(QPainter& painter, const QRect& page, const ReportInput& input, const SampleRecord& sample) {
  return DrawPage(painter, page, input, nullptr, Shown(input, sample));
}

// Returns 0 or an errno value: EINVAL for no samples, before any file is touched; EACCES for
// whatever keeps the file from opening; EIO when drawing or the final commit fails.
int WriteSampleReport(const ReportInput& input, const std::filesystem::path& out) {
  if (input.samples.empty()) return EINVAL;
  // Declared first so that it is destroyed last, after the writer and painter that need it.
  const std::unique_ptr<QGuiApplication> application = EnsureApplication();
  // QSaveFile writes to a temporary file and replaces out at commit, so a failed report leaves an
  // existing one as it was.
  QSaveFile file(QString::fromStdString(out.string()));
  if (!file.open(QIODevice::WriteOnly)) return EACCES;
  std::optional<SampleRecord> compare;
  if (input.compare) compare = Shown(input, *input.compare);
  bool drawn = false;
  {
    // The block ends the lives of painter and writer before the commit; the painter, declared
    // later, goes first.
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(kReportDpi);
    // With no margins here, width and height cover the whole page and kMargin is the only border.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("ORVANE"));
    pdf.setTitle(QStringLiteral("ORVANE report"));
    QPainter painter;
    drawn = painter.begin(&pdf);
    for (size_t i = 0; drawn && i < input.samples.size(); ++i) {
      // The writer starts with a page open, so three samples need two calls.
      if (i > 0) drawn = pdf.newPage();
      const QRect page(0, 0, pdf.width(), pdf.height());
      DrawPage(painter, page, input, compare ? &*compare : nullptr, Shown(input, *input.samples[i]));
      if (input.progress) input.progress(i + 1, input.samples.size());
    }
    if (drawn) drawn = painter.end();
  }
  if (!drawn) {
    file.cancelWriting();
    return EIO;
  }
  return file.commit() ? 0 : EIO;
}

}  // namespace orvane
