// The quality-control window on real widgets: opened with F9 beside the main window, a standard
// made from the shown sample and made active, the batch table, statistics and charts over what
// was recorded, and the list's rename and delete shown in the table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "quality/quality.h"
#include "tests/quality/quality_fixture.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/qc_standard_dialog.h"
#include "ui/qc_window.h"
#include "ui/sample_list.h"

namespace orvane {
namespace {

// Runs the quality-control window against a small stored DataBase, from opening it with F9 through
// judging, saving, editing and deleting, and checks its standard dialog separately. OpenQc writes
// the samples, opens the main window and returns the window under test. RecordAll then writes
// evaluations to the same database file over its own connection, so the tests call Reload before
// they look at the table. Callbacks supply names and edits in place of modal dialogs, while the
// fixture's dialogs and prompt hold the file answers, the reported errors and the scripted button
// presses.
class QcWindowTest : public testing::MainWindowTest {
 protected:
  // The order matters, as the tests address rows by number: row 0 becomes the standard, row 1 is
  // renamed, and row 2 is the one that fails and is later deleted.
  std::vector<SampleRecord> samples = {
      testing::SampleWithSpectrum("Std", testing::BumpSpectrum(0.2, 0.4, 560), "2024/05/01 09:00:00"),
      testing::SampleWithSpectrum("Near", testing::BumpSpectrum(0.2, 0.4, 561), "2024/05/01 09:00:01"),
      testing::SampleWithSpectrum("Far", testing::BumpSpectrum(0.25, 0.3, 600), "2024/05/01 09:00:02")};

  QcWindow& OpenQc() {
    // The files are written before the main window opens, and row 0 is shown before F9, so that
    // AddFromShownSample has a sample to take.
    WriteDataBase(samples);
    MainWindow& w = OpenWindow();
    w.ShowSample(0);
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_NE(w.qualityControlWindow(), nullptr);
    return *w.qualityControlWindow();
  }

  // What the session records for stored samples, through a second connection to the file.
  void RecordAll(const std::string& standard) {
    std::unique_ptr<QcDatabase> db;
    // ASSERT macros return from the function they stand in without a value, so this helper has to
    // stay void.
    ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
    QualityControl qc(std::move(db));
    std::vector<std::string> files;
    std::vector<const SampleRecord*> records;
    // The evaluation takes raw pointers, so kept holds the records alive until it is done. Growing
    // kept moves only the shared pointers; the records stay at their addresses.
    std::vector<std::shared_ptr<const SampleRecord>> kept;
    for (size_t row = 0; row < samples.size(); ++row) {
      files.push_back(window->session().workspace().FileNameOf(row));
      auto record = std::make_shared<SampleRecord>();
      ASSERT_TRUE(ReadSampleFile(*record, DataBase() / files.back()));
      kept.push_back(record);
      records.push_back(record.get());
    }
    std::vector<EvaluationRecord> recorded;
    ASSERT_TRUE(qc.EvaluateSamples(standard, files, records, recorded).ok());
  }
};

TEST_F(QcWindowTest, AStandardFromTheShownSampleItsTableStatisticsAndCharts) {
  QcWindow& qc = OpenQc();
  EXPECT_TRUE(qc.isVisible());
  EXPECT_EQ(qc.windowTitle().toStdString(), kQcWindowTitle);
  // Set before AddFromShownSample, which takes the new standard's name from it. The name holds a
  // space and Japanese characters, so both have to survive storage and lookup.
  qc.SetNameAsker([] { return std::optional<std::string>("標準 赤"); });
  qc.AddFromShownSample();
  ASSERT_EQ(qc.standards()->count(), 1);
  EXPECT_EQ(qc.chosen(), "標準 赤");
  EXPECT_NE(qc.toleranceLabel()->text().toStdString().find("D65/10"), std::string::npos);
  // A click, as the operator would do it; the session must then report the standard as active.
  qc.activeBox()->click();
  ASSERT_NE(window->session().activeStandard(), nullptr);
  EXPECT_EQ(window->session().activeStandard()->name, "標準 赤");

  RecordAll("標準 赤");
  qc.Reload();
  // Held by reference and read again after the range, rename and delete steps below, so the window
  // has to keep updating this one model.
  const QcBatchModel& model = qc.model();
  ASSERT_EQ(model.rowCount(), 3);
  const int verdict = model.columnCount() - 1;
  EXPECT_EQ(model.headerData(verdict, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "判定");
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString().toStdString(), "Std");
  EXPECT_EQ(model.data(model.index(0, verdict), Qt::DisplayRole).toString().toStdString(), "合格");
  // Column 7 shows ΔE with four decimals. Row 0 is compared with the standard made from that same
  // sample, so the difference is exactly zero.
  EXPECT_EQ(model.data(model.index(0, 7), Qt::DisplayRole).toString().toStdString(), "0.0000") << "ΔE of the standard's own sample";
  EXPECT_EQ(model.data(model.index(2, verdict), Qt::DisplayRole).toString().toStdString(), "不合格");
  EXPECT_NE(model.data(model.index(2, verdict), Qt::BackgroundRole), model.data(model.index(0, verdict), Qt::BackgroundRole));
  EXPECT_NE(qc.statisticsLabel()->text().toStdString().find("件数 3"), std::string::npos);

  // The period lies wholly in 2000, long before the samples' times in 2024. The end is given as a
  // month without a day.
  qc.SetRange("2000/01/01", "2000/12");
  EXPECT_EQ(model.rowCount(), 0) << "no evaluation in that period";
  EXPECT_NE(qc.statisticsLabel()->text().toStdString().find("件数 0"), std::string::npos);
  qc.SetRange("", "");
  ASSERT_EQ(model.rowCount(), 3);

  const std::filesystem::path png = folder.path() / "trend.png";
  // SaveAs returns 0 when the file is written; its flag chooses SVG over PNG. Loading the PNG back
  // shows that it decodes as an image, not merely that a file exists.
  ASSERT_EQ(qc.trendChart()->SaveAs(png, false), 0);
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  ASSERT_EQ(qc.abPlot()->SaveAs(folder.path() / "ab.svg", true), 0);

  // The main window's list renames and deletes; the table follows.
  window->RenameSample(1, "Near2");
  // No Reload comes between the rename and this check: the window has to follow the main window by
  // itself.
  EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString().toStdString(), "Near2");
  window->sampleList()->SetRowChecked(2, true);
  window->DeleteCheckedSamples();
  EXPECT_EQ(model.rowCount(), 3) << "a delete keeps the evaluations";
  // The row keeps the sample's name, with a suffix that marks it as deleted.
  EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString().toStdString(), "Far (削除済み)");
}

// The table's report and CSV file: what the table shows, to the file chosen; a file that cannot
// be written is told.
TEST_F(QcWindowTest, TheTablesReportAndCsvFileAreWrittenWhereChosen) {
  QcWindow& qc = OpenQc();
  qc.SetNameAsker([] { return std::optional<std::string>("標準 赤"); });
  qc.AddFromShownSample();
  RecordAll("標準 赤");
  qc.Reload();
  ASSERT_EQ(qc.model().rowCount(), 3);

  // The scripted save dialog answers with this path, so it must be set before each save.
  dialogs.saveAnswer = folder.path() / "report.pdf";
  qc.SaveReport();
  ASSERT_FALSE(dialogs.saveRequests.empty());
  EXPECT_EQ(dialogs.saveRequests.back().defaultExtension, "pdf");
  // A PDF file begins with this signature.
  EXPECT_EQ(testing::ReadBytes(folder.path() / "report.pdf").substr(0, 5), "%PDF-");

  dialogs.saveAnswer = folder.path() / "batch.csv";
  qc.SaveBatchCsv();
  EXPECT_EQ(dialogs.saveRequests.back().defaultExtension, "csv");
  const std::string csv = testing::ReadBytes(folder.path() / "batch.csv");
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
  // Japanese text.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  // Three evaluations and the header give four line feeds, so the last line must end with one too.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << "a header and a line per evaluation";
  EXPECT_TRUE(dialogs.errors.empty());

  // The folder "missing" is never created, so the file cannot be opened for writing.
  dialogs.saveAnswer = folder.path() / "missing" / "report.pdf";
  qc.SaveReport();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // Searched for rather than compared whole, since the message may go on after the fixed text, for
  // example with the path.
  EXPECT_NE(dialogs.errors[0].find(kNotWrittenText), std::string::npos);
}

TEST_F(QcWindowTest, ClosingItChangesNothingInTheMainWindowAndDeleteAsksFirst) {
  QcWindow& qc = OpenQc();
  qc.SetNameAsker([] { return std::optional<std::string>("S"); });
  qc.AddFromShownSample();
  qc.SetNameAsker([] { return std::optional<std::string>("a,b"); });
  qc.AddFromShownSample();
  ASSERT_FALSE(dialogs.errors.empty()) << "a name with a comma is refused";
  EXPECT_EQ(qc.standards()->count(), 1);
  // Cancel must leave the standard in place; the same call answered with Ok then removes it.
  prompt.Script({PromptAnswer::Cancel});
  qc.DeleteChosen();
  EXPECT_EQ(qc.standards()->count(), 1);
  prompt.Script({PromptAnswer::Ok});
  qc.DeleteChosen();
  EXPECT_EQ(qc.standards()->count(), 0);
  const size_t rows = window->session().sampleCount();
  const int shownRow = window->sampleList()->SelectedRow();
  qc.close();
  EXPECT_EQ(window->session().sampleCount(), rows);
  EXPECT_EQ(window->sampleList()->SelectedRow(), shownRow);
  // qc is still used after close(), so closing may only hide the window: F9 has to show the same
  // object again.
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_TRUE(qc.isVisible()) << "F9 opens it again";
}

TEST(QcStandardDialog, TheFieldsReadBackAsTheToleranceSet) {
  Standard s = testing::SpectrumStandard("S", testing::BumpSpectrum(0.2, 0.4, 560));
  QcStandardDialog dialog(s, nullptr);
  // The surrounding spaces are typed on purpose; the name reads back trimmed.
  dialog.name()->setText(" Red 2 ");
  // Only the second condition is set. The first keeps the standard's own D65/10, which is why the
  // list reads "D65/10 A/10".
  dialog.condition(1)->setCurrentText("A/10");
  dialog.formula()->setText("cmc:2:1");
  dialog.limit()->setText("1.5");
  // Entered in percent but stored as a fraction: 75 becomes 0.75.
  dialog.warnPercent()->setText("75");
  // A component range is typed as low:high, and component 0 is ΔL*.
  dialog.component(0)->setText("-0.5:0.5");
  dialog.metamerismLimit()->setText("0.8");
  std::string problem;
  std::optional<Standard> edited = dialog.Edited(problem);
  ASSERT_TRUE(edited) << problem;
  EXPECT_EQ(edited->name, "Red 2");
  EXPECT_EQ(ConditionList(edited->tolerance.conditions), "D65/10 A/10");
  EXPECT_EQ(FormulaName(edited->tolerance.formula), "cmc:2:1");
  EXPECT_EQ(edited->tolerance.limit, 1.5);
  EXPECT_EQ(edited->tolerance.warnFraction, 0.75);
  EXPECT_EQ(edited->tolerance.dL, (ComponentRange{-0.5, 0.5}));
  EXPECT_EQ(edited->tolerance.metamerismLimit, 0.8);
  const struct {
    int field;  // 0 formula, 1 limit, 2 a component, 3 the mi limit, 4 the name
    const char* text;
  } bad[] = {{0, "99"}, {1, "x"}, {2, "1:0"}, {3, "mi"}, {4, "a,b"}};
  // Each case starts from a fresh dialog with one bad field, so a refusal can only come from that
  // field. "1:0" is a range whose low end lies above its high end.
  for (const auto& b : bad) {
    QcStandardDialog again(s, nullptr);
    // The order must match the field numbers in the table above.
    QLineEdit* fields[] = {again.formula(), again.limit(), again.component(3), again.metamerismLimit(), again.name()};
    fields[b.field]->setText(QString::fromUtf8(b.text));
    EXPECT_FALSE(again.Edited(problem)) << b.text;
    EXPECT_FALSE(problem.empty()) << b.text;
  }
}

TEST_F(QcWindowTest, AnEditedActiveStandardJudgesWithItsNewToleranceSet) {
  QcWindow& qc = OpenQc();
  qc.SetNameAsker([] { return std::optional<std::string>("S"); });
  qc.AddFromShownSample();
  // Made active before the edit, because the test is about the session following a change to the
  // standard in use.
  qc.activeBox()->click();
  // Stands in for the edit dialog: it gets the chosen standard and returns a changed copy. Name
  // and limit change together, so the session must find the standard under its new name and also
  // take over the new limit.
  qc.SetEditRunner([](const Standard& s) {
    Standard edited = s;
    edited.name = "S2";
    edited.tolerance.limit = 0.25;
    return std::optional<Standard>(edited);
  });
  qc.EditChosen();
  EXPECT_EQ(qc.chosen(), "S2");
  ASSERT_NE(window->session().activeStandard(), nullptr);
  EXPECT_EQ(window->session().activeStandard()->name, "S2");
  EXPECT_EQ(window->session().activeStandard()->tolerance.limit, 0.25);
  // The rename must not cost the standard its active state in the window either.
  EXPECT_TRUE(qc.activeBox()->isChecked());
}

}  // namespace
}  // namespace orvane
