// The chart saved from its context menu as PNG and SVG at the chosen size, and the PDF report
// from the sample list's context menu (checked samples, or the shown one).
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgRenderer>
#include <cstdio>

#include "tests/ui/main_window_fixture.h"
#include "ui/chart_export.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

// A sample with a joined spectrum to draw: a rising line, higher for a later second.
SampleRecord WithCurve(SampleRecord sample, int second) {
  // Gives 155 points from 320 to 1090 nm. For second 30 the line rises from 0.4 to 0.785; second 1
  // lies 0.29 lower throughout, so the two curves never meet and can be counted apart. The points
  // are appended, so the sample should come without a joined spectrum.
  for (int nm = 320; nm <= 1090; nm += 5) {
    sample.joinedWavelength.push_back(static_cast<float>(nm));
    sample.joinedReflectance.push_back(0.1f + second / 100.0f + (nm - 320) / 2000.0f);
  }
  return sample;
}

class ChartAndReportExportTest : public MainWindowTest {
 protected:
  // Sample2 shown, Sample1 its comparison with the red curve shown.
  MainWindow& OpenWithComparison() {
    names = WriteDataBase({WithCurve(MakeSample("Sample1", 1), 1), WithCurve(MakeSample("Sample2", 30), 30),
                           WithCurve(MakeSample("Sample3", 50), 50)});
    MainWindow& w = OpenWindow();
    w.ShowSample(1);
    dialogs.openAnswer = DataBase() / names[0];
    ControlAs<QPushButton>(WindowControl::ChooseCompare)->click();
    ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
    return w;
  }
  std::vector<std::string> names;
};

// Counts pixels whose red, green and blue each differ by less than 40 from the wanted colour, so
// slightly blended edge pixels count too. For pure red, (230, 30, 30) counts and (200, 0, 0) does
// not.
int CountNear(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++n;
    }
  }
  return n;
}

// pdftotext's text of one page (1-based), or "" when it cannot be read.
std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  // The same number as first and last page limits the output to that page, and "-" sends the text
  // to the pipe instead of a file.
  const std::string command = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                              pdf.string() + "' - 2>/dev/null";
  // popen starts a shell, so it can succeed even if the tool is not installed; the output is then
  // empty and the result is "" as well.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  // The buffer is not null-terminated, so exactly the n bytes read are appended; a count of 0 ends
  // the loop.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// pdfinfo's page count, or -1.
int PdfPages(const std::filesystem::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  // Stays -1 unless a line starts with "Pages:", since sscanf leaves the variable alone when the
  // text does not match.
  int pages = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) std::sscanf(line, "Pages: %d", &pages);
  pclose(pipe);
  return pages;
}

TEST_F(ChartAndReportExportTest, ChartIsSavedAsPngOfTheChosenSizeWithBothCurves) {
  MainWindow& w = OpenWithComparison();
  w.SetChartSizeRunner([] { return std::make_pair(800, 450); });
  dialogs.saveAnswer = folder.path() / "chart.png";
  w.SaveChartAs(false);
  ASSERT_EQ(dialogs.saveRequests.back().defaultExtension, "png");
  QImage image(QString::fromStdString(dialogs.saveAnswer->string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(800, 450));
  EXPECT_GT(CountNear(image, QColor(kCurvePen.colour.red, kCurvePen.colour.green, kCurvePen.colour.blue)), 200);
  EXPECT_GT(CountNear(image, Qt::red), 200);
  EXPECT_GT(CountNear(image, Qt::black), 500);  // frame, ticks and labels
}

TEST_F(ChartAndReportExportTest, ChartIsSavedAsSvgThatParsesAndCancelOrAFailedWriteIsHandled) {
  MainWindow& w = OpenWithComparison();
  w.SetChartSizeRunner([] { return std::make_pair(660, 350); });
  dialogs.saveAnswer = folder.path() / "chart.svg";
  w.SaveChartAs(true);
  EXPECT_EQ(dialogs.saveRequests.back().defaultExtension, "svg");
  QSvgRenderer svg(QString::fromStdString(dialogs.saveAnswer->string()));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 660, 350));
  QImage rendered(660, 350, QImage::Format_RGB32);
  rendered.fill(Qt::white);
  QPainter painter(&rendered);
  svg.render(&painter);
  painter.end();
  EXPECT_GT(CountNear(rendered, Qt::red), 100);
  // Every text names fonts a Linux viewer has after the Windows one.
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(*dialogs.saveAnswer, bytes));
  size_t fonts = 0;
  for (size_t at = bytes.find("font-family=\""); at != std::string::npos; at = bytes.find("font-family=\"", at + 1)) {
    ++fonts;
    const std::string value = bytes.substr(at, bytes.find('"', at + 13) - at);
    EXPECT_NE(value.find("'Noto Sans CJK JP'"), std::string::npos) << value;
    EXPECT_EQ(value.substr(value.size() - 10), "sans-serif") << value;
  }
  EXPECT_GT(fonts, 0u);

  w.SetChartSizeRunner([] { return std::nullopt; });  // cancelled: no file asked for
  const size_t asked = dialogs.saveRequests.size();
  w.SaveChartAs(false);
  EXPECT_EQ(dialogs.saveRequests.size(), asked);

  w.SetChartSizeRunner([] { return std::make_pair(660, 350); });
  dialogs.saveAnswer = folder.path() / "missing" / "chart.png";
  w.SaveChartAs(false);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("missing/chart.png"), std::string::npos);
}

TEST_F(ChartAndReportExportTest, ReportHasAPagePerCheckedSampleOrTheShownOne) {
  MainWindow& w = OpenWithComparison();
  dialogs.saveAnswer = folder.path() / "report.pdf";
  w.ExportReport();  // none checked: the shown sample
  ASSERT_EQ(dialogs.saveRequests.back().defaultExtension, "pdf");
  EXPECT_EQ(PdfPages(*dialogs.saveAnswer), 1);
  // The chart's legend names the sample and the comparison ("比" reads back as the radical
  // U+2F50 of the same glyph); its axis ends both appear.
  const std::string page = PdfPageText(*dialogs.saveAnswer, 1);
  for (const char* text : {"試料: Sample2", "較先: Sample1", "1100", "300", "0.0", "(nm)"})
    EXPECT_NE(page.find(text), std::string::npos) << text << " in\n" << page;

  w.sampleList()->SetRowChecked(0, true);
  w.sampleList()->SetRowChecked(2, true);
  w.ExportReport();
  EXPECT_EQ(PdfPages(*dialogs.saveAnswer), 2);
  EXPECT_TRUE(w.transferProgress()->isHidden());  // shown while the pages were drawn
  EXPECT_TRUE(dialogs.errors.empty());
}

// What the window shows for a row: X Y Z, L* a* b*, R G B and, against the comparison sample, ΔE00.
struct ShownValues {
  // Kept as the text in the window's fields, so that the report is compared with the rounded
  // digits the user sees.
  std::vector<std::string> colour;
  std::string dE00;
};

TEST_F(ChartAndReportExportTest, WithTheCustomReferenceInUseTheReportShowsTheWindowsValues) {
  SaveFlatCustomReference(folder.path());
  MainWindow& w = OpenWithComparison();
  auto shown = [&](int row) {
    w.ShowSample(row);
    ShownValues v;
    for (WindowControl id : kColourFields) v.colour.push_back(ControlAs<QLineEdit>(id)->text().toStdString());
    v.dE00 = w.differenceControls().values[6]->text().toStdString();
    return v;
  };
  // Rows 1 and 2 checked: a page each, as the window shows them when selected.
  auto report = [&](const std::string& name) {
    dialogs.saveAnswer = folder.path() / name;
    w.ExportReport();
    EXPECT_EQ(PdfPages(*dialogs.saveAnswer), 2) << name;
    return std::make_pair(PdfPageText(*dialogs.saveAnswer, 1), PdfPageText(*dialogs.saveAnswer, 2));
  };
  w.sampleList()->SetRowChecked(1, true);
  w.sampleList()->SetRowChecked(2, true);
  const ShownValues own1 = shown(1), own2 = shown(2);
  const auto ownPages = report("own.pdf");

  ControlAs<QCheckBox>(WindowControl::CustomReference)->click();
  ASSERT_TRUE(w.session().display().customReferenceOn());
  const ShownValues custom1 = shown(1), custom2 = shown(2);
  ASSERT_NE(custom1.colour[0], own1.colour[0]);
  ASSERT_NE(custom1.dE00, own1.dE00);
  const auto customPages = report("custom.pdf");

  const std::pair<const ShownValues*, const std::string*> pages[] = {
      {&own1, &ownPages.first}, {&own2, &ownPages.second}, {&custom1, &customPages.first},
      {&custom2, &customPages.second}};
  for (const auto& [values, text] : pages) {
    for (const std::string& value : values->colour) EXPECT_NE(text->find(value), std::string::npos) << value;
    EXPECT_NE(text->find(values->dE00), std::string::npos) << values->dE00;
  }
  EXPECT_EQ(ownPages.first.find(custom1.colour[0]), std::string::npos);
  EXPECT_EQ(customPages.first.find(own1.colour[0]), std::string::npos);
  EXPECT_EQ(customPages.first.find(own1.dE00), std::string::npos);
}

}  // namespace
}  // namespace orvane::testing
