// The quality-control window and its dialogs in English as the operator sees them: with a
// standard and its evaluations (the table, the statistics and the charts full), no control,
// header, cell or tooltip shows Japanese, and every text fits and keeps clear of the others.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <set>

#include "core/quality_link.h"
#include "foundation/text_io.h"
#include "quality/quality.h"
#include "tests/quality/quality_fixture.h"
#include "tests/ui/layout_checks.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/program_translation.h"
#include "ui/qc_lab_dialog.h"
#include "ui/qc_standard_dialog.h"
#include "ui/qc_window.h"

namespace orvane::testing {
namespace {

class QcWindowLayoutTest : public MainWindowTest {
 protected:
  // The window with a standard from the first sample, made active, and every sample judged
  // against it (by default a pass, a warning or fail).
  QcWindow& OpenWithEvaluations(const std::vector<SampleRecord>& samples = {
                                    SampleWithSpectrum("Std", BumpSpectrum(0.2, 0.4, 560), "2024/05/01 09:00:00"),
                                    SampleWithSpectrum("Near", BumpSpectrum(0.2, 0.4, 561), "2024/05/01 09:00:01"),
                                    SampleWithSpectrum("Far", BumpSpectrum(0.25, 0.3, 600), "2024/05/01 09:00:02")}) {
    WriteDataBase(samples);
    MainWindow& w = OpenWindow();
    w.ShowSample(0);
    QTest::keyClick(&w, Qt::Key_F9);
    QcWindow& qc = *w.qualityControlWindow();
    qc.SetNameAsker([] { return std::optional<std::string>("Red"); });
    qc.AddFromShownSample();
    qc.activeBox()->click();
    std::unique_ptr<QcDatabase> db;
    EXPECT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
    QualityControl recorder(std::move(db));
    std::vector<std::string> files;
    std::vector<std::shared_ptr<const SampleRecord>> kept;
    std::vector<const SampleRecord*> records;
    for (size_t row = 0; row < samples.size(); ++row) {
      files.push_back(w.session().workspace().FileNameOf(row));
      auto record = std::make_shared<SampleRecord>();
      EXPECT_TRUE(ReadSampleFile(*record, DataBase() / files.back()));
      kept.push_back(record);
      records.push_back(record.get());
    }
    std::vector<EvaluationRecord> recorded;
    EXPECT_TRUE(recorder.EvaluateSamples("Red", files, records, recorded).ok());
    qc.Reload();
    qc.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&qc));
    return qc;
  }
};

void ExpectEnglishAndLaidOut(QWidget* window) {
  EXPECT_EQ(Joined(LayoutFaults(window)), "") << window->windowTitle().toStdString();
  EXPECT_FALSE(HasJapanese(window->windowTitle())) << window->windowTitle().toStdString();
  for (const QString& text : ShownTexts(window)) EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
}

TEST_F(QcWindowLayoutTest, LayoutInEnglishTheQualityControlWindowIsEnglishAndFits) {
#ifndef ORVANE_WITH_ENGLISH
  GTEST_SKIP() << "built without Qt's Linguist tools: no English texts";
#endif
  const std::unique_ptr<QTranslator> english = InstallProgramTranslation(QStringLiteral("en"));
  ASSERT_NE(english, nullptr);
  QcWindow& qc = OpenWithEvaluations();
  const QcBatchModel& model = qc.model();
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_FALSE(qc.statisticsLabel()->text().isEmpty());
  ASSERT_FALSE(qc.toleranceLabel()->text().isEmpty());
  ExpectEnglishAndLaidOut(&qc);
  std::set<QString> verdicts;
  for (int row = 0; row < model.rowCount(); ++row) {
    for (int column = 0; column < model.columnCount(); ++column) {
      const QString cell = model.data(model.index(row, column), Qt::DisplayRole).toString();
      EXPECT_FALSE(HasJapanese(cell)) << row << "," << column << ": " << cell.toStdString();
    }
    verdicts.insert(model.data(model.index(row, model.columnCount() - 1), Qt::DisplayRole).toString());
  }
  EXPECT_TRUE(verdicts.count(QStringLiteral("Pass"))) << "the standard's own sample passes";
  EXPECT_GE(verdicts.size(), 2u) << "the far sample is judged otherwise";

  // Its dialogs: the standard's edit dialog and the L*a*b* entry (closed once looked at).
  Standard standard = SpectrumStandard("Red", BumpSpectrum(0.2, 0.4, 560));
  standard.note = "Std (2024/05/01 09:00:00)";
  standard.tolerance.dL = ComponentRange{-0.5, 0.5};
  QcStandardDialog edit(standard, &qc);
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  ExpectEnglishAndLaidOut(&edit);
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    ExpectEnglishAndLaidOut(dialog);
    seen = true;
    dialog->reject();
  });
  poll.start(5);
  EXPECT_FALSE(RunLabDialog(&qc).has_value());
  EXPECT_TRUE(seen);
}

// More evaluations than the batch table shows: scrolled to its end, as every reload leaves it,
// its top row is seen whole below the header.
TEST_F(QcWindowLayoutTest, LayoutTheBatchTableScrolledToItsEndShowsWholeRows) {
  std::vector<SampleRecord> samples;
  for (int i = 0; i < 40; ++i) {
    samples.push_back(SampleWithSpectrum("S" + std::to_string(i), BumpSpectrum(0.2, 0.4, 560 + i),
                                         FormatC("2024/05/01 09:00:%02d", i)));
  }
  QcWindow& qc = OpenWithEvaluations(samples);
  auto* table = qc.findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(qc.model().rowCount(), 40);
  ASSERT_GT(table->rowAt(0), 0) << "the table is scrolled";
  EXPECT_EQ(RowUnderHeader(table), std::nullopt);
}

// The texts the window shows only on demand (menus, questions, messages) have their entries too.
TEST(QcWindowTexts, InEnglishTheMenusAndMessagesAreEnglish) {
#ifndef ORVANE_WITH_ENGLISH
  GTEST_SKIP() << "built without Qt's Linguist tools: no English texts";
#endif
  const std::unique_ptr<QTranslator> english = InstallProgramTranslation(QStringLiteral("en"));
  ASSERT_NE(english, nullptr);
  const std::string texts[] = {kQcMenuText,
                               kSavePngText,
                               kSaveSvgText,
                               kSaveQcReportText,
                               kSaveBatchCsvText,
                               kDeleteStandardQuestion,
                               kNoCheckedSamplesText,
                               kNotWrittenText + std::string("/tmp/Red.cxf"),
                               kEvaluationNotRecordedText,
                               kQualityDatabaseText,
                               kEvaluationsNotCarriedText,
                               FormatC(kMoveSampleText, 2, 3),
                               FormatC(kOutlierText, "2"),
                               FormatC(kOutlierText, "2、7"),  // at most four of ten readings lie out of line
                               FormatC(kOutlierText, "1、3、9"),
                               FormatC(kOutlierText, "2、4、6、10"),
                               std::string(VerdictText(Verdict::Warn))};
  for (const std::string& text : texts) EXPECT_FALSE(HasJapanese(Translated(text))) << text;
}

}  // namespace
}  // namespace orvane::testing
