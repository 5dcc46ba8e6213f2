// The quality-control window on real widgets over a real database: opened with F9 beside an
// unchanged main window, a standard made from the shown sample, its tolerance set edited and
// made active, the checked samples judged into the batch table with the three verdicts coloured,
// statistics and charts over it, export and import, delete; the batch table reads its rows a
// page at a time.
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "core/quality_standards.h"
#include "quality/evaluation.h"
#include "tests/quality/quality_fixture.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/sample_list.h"
#include "ui/quality_window.h"

namespace orvane::testing {
namespace {

// Built once and returned by reference, so the fixture's "Std" sample and the standard in the
// batch table test have exactly the same spectrum.
const EngineSpectrum& StandardCurve() {
  static const EngineSpectrum s = BumpSpectrum(0.2, 0.4, 560);
  return s;
}

// SetUp leaves each test with the main window showing "Std", the quality window already open and
// its name prompt answered by a function instead of a dialog.
class QualityWindowTest : public MainWindowTest {
 protected:
  // Four samples: the standard itself and three ever further from it.
  void SetUp() override {
    MainWindowTest::SetUp();
    // The returned file names are used in the order of the samples given here, so files[0] is
    // "Std" and files[3] is "Far"; DeltaE and the expected rows of the batch table rely on that
    // order.
    files = WriteDataBase({SampleWithSpectrum("Std", StandardCurve(), "2024/05/01 09:00:00"),
                   SampleWithSpectrum("Near", BumpSpectrum(0.2, 0.402, 560), "2024/05/01 09:01:00"),
                   SampleWithSpectrum("Mid", BumpSpectrum(0.2, 0.43, 562), "2024/05/01 09:02:00"),
                   SampleWithSpectrum("Far", BumpSpectrum(0.2, 0.5, 570), "2024/05/01 09:03:00")});
    OpenWindow();
    // "Std" becomes the current sample, which AddFromShown later turns into the standard.
    window->ShowSample(0);
    window->show();
    window->activateWindow();
    // Qt delivers window shortcuts only in the active window, so F9 has to wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F9);
    quality = window->qualityWindow();
    ASSERT_NE(quality, nullptr);
    // A suggested name "Std" comes back as "Red Std", the name the tests select afterwards.
    quality->askName = [](const std::string& suggested) -> std::optional<std::string> { return "Red " + suggested; };
  }
  // ΔE00 of a list row's sample from the first one's.
  double DeltaE(size_t row) {
    // Both samples are read back from their files, so the expected value is computed without the
    // window, its session or its stored evaluations. The names and times passed on are only
    // fillers, as just the colour difference of the first condition is used.
    SampleRecord first, sample;
    EXPECT_TRUE(ReadSampleFile(first, DataBase() / files[0]));
    EXPECT_TRUE(ReadSampleFile(sample, DataBase() / files[row]));
    return EvaluateSample(StandardFromSample(first, "x", "t"), sample, "f", "t").result.conditions[0].deltaE;
  }

  std::vector<std::string> files;
  QualityWindow* quality = nullptr;
};

TEST_F(QualityWindowTest, OpensWithF9BesideTheMainWindowAndClosingChangesNothingThere) {
  EXPECT_TRUE(quality->isVisible());
  EXPECT_TRUE(quality->isWindow());
  EXPECT_EQ(quality->windowTitle(), QString::fromUtf8("品質管理"));
  const QRect geometry = window->geometry();
  quality->close();
  EXPECT_EQ(window->geometry(), geometry);
  EXPECT_EQ(window->currentSample().name, "Std");
  // The quality window was in front until it closed, so the main window is made active again
  // before the second F9.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_EQ(window->qualityWindow(), quality) << "the same window again";
  EXPECT_TRUE(quality->isVisible());
}

TEST_F(QualityWindowTest, AStandardFromTheShownSampleJudgesTheCheckedOnesWithTheThreeVerdicts) {
  quality->AddFromShown();
  ASSERT_EQ(quality->standardsList()->count(), 1);
  ASSERT_TRUE(quality->SelectStandard("Red Std"));

  // A limit that puts Near below the warning, Mid between warning and limit, Far above it.
  const double near = DeltaE(1), mid = DeltaE(2), far = DeltaE(3);
  ToleranceSet t;
  // Mid lands at 90 % of the limit: a difference of 1.8 gives a limit of 2.0 and, at 0.8 of it, a
  // warning from 1.6. The two checks below confirm that Near and Far fall outside that band; if
  // the spectra change, they stop the test before the verdicts are compared.
  t.limit = mid / 0.9;
  ASSERT_LT(near, 0.8 * t.limit);
  ASSERT_GT(far, t.limit);
  // The set is captured by reference and is local to this test, so the function may be called only
  // while the test body runs.
  quality->askTolerance = [&](const Standard&) -> std::optional<ToleranceSet> { return t; };
  quality->EditSelected();
  quality->ActivateSelected();
  ASSERT_NE(window->session().activeStandard(), nullptr);
  EXPECT_EQ(window->session().activeStandard()->tolerance.limit, t.limit);

  for (int row = 0; row < 4; ++row) window->sampleList()->SetRowChecked(row, true);
  quality->EvaluateChosen();
  BatchTableModel& table = quality->table();
  ASSERT_EQ(table.rowCount(), 4);
  const std::pair<const char*, Verdict> expected[] = {
      {"Std", Verdict::Pass}, {"Near", Verdict::Pass}, {"Mid", Verdict::Warn}, {"Far", Verdict::Fail}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table.data(table.index(row, 0), Qt::DisplayRole).toString().toStdString(), expected[row].first);
    const QModelIndex verdict = table.index(row, table.verdictColumn());
    // Text and colour are compared with the program's own functions for the verdict, so new
    // wording or colours need no change here.
    EXPECT_EQ(table.data(verdict, Qt::DisplayRole).toString().toStdString(), VerdictText(expected[row].second));
    EXPECT_EQ(table.data(verdict, Qt::BackgroundRole).value<QColor>(), VerdictBackground(expected[row].second));
  }
  EXPECT_EQ(table.data(table.index(3, 7), Qt::DisplayRole).toString(), QString::number(far, 'f', 4)) << "ΔE D65/10";
  const EvaluationStatistics& s = quality->statistics();
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.pass, 2);
  EXPECT_EQ(s.warn, 1);
  EXPECT_EQ(s.fail, 1);
  // Far is the largest by construction: Near is below 0.8 of the limit, Mid at 0.9 and Far above
  // 1.
  EXPECT_NEAR(s.maximum, far, 1e-9);

  // A date range without these evaluations empties table and statistics.
  quality->SetRange({"2000/01/01", "2000/12/31"});
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(quality->statistics().count, 0);
  // An empty range lifts the filter, and the four rows return without being evaluated again.
  quality->SetRange({});
  EXPECT_EQ(table.rowCount(), 4);

  // Both charts save from their context menus' action.
  for (auto [view, name] : {std::pair{&quality->trendView(), "trend.png"}, std::pair{&quality->abView(), "ab.svg"}}) {
    dialogs.saveAnswer = folder.path() / name;
    EXPECT_TRUE(view->SaveAs(std::string(name).ends_with(".svg") ? ChartFormat::Svg : ChartFormat::Png));
    // The size limit tells a drawn chart from an empty or barely started file.
    EXPECT_GT(std::filesystem::file_size(folder.path() / name), 500u);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(QualityWindowTest, StandardsAreExportedImportedTypedAndDeleted) {
  quality->AddFromShown();
  ASSERT_TRUE(quality->SelectStandard("Red Std"));
  dialogs.saveAnswer = folder.path() / "red.cxf";
  quality->Export();
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "red.cxf"));

  // An import of a name that exists is refused and adds nothing.
  dialogs.openAnswer = folder.path() / "red.cxf";
  quality->Import();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(quality->standardsList()->count(), 1);

  // Made active first, so that the deletion also has to clear the session's active standard.
  quality->ActivateSelected();
  quality->DeleteSelected();  // the prompt answers Yes
  EXPECT_EQ(quality->standardsList()->count(), 0);
  EXPECT_EQ(window->session().activeStandard(), nullptr);
  // The open dialog still answers with red.cxf, so the file refused before is accepted now that
  // its name is free.
  quality->Import();
  EXPECT_EQ(quality->standardsList()->count(), 1);
  EXPECT_TRUE(quality->SelectStandard("Red Std"));

  quality->askLab = [] { return std::optional<LabEntry>(LabEntry{"Typed", {50, 1, -2}, ColourCondition{Illuminant::D50, Observer::Deg2}}); };
  quality->AddFromLab();
  ASSERT_TRUE(quality->SelectStandard("Typed"));
  Standard typed;
  std::unique_ptr<QcDatabase> db;
  // A second connection to the same database shows what was really stored, not what the window
  // holds in memory.
  ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
  ASSERT_TRUE(db->FindStandard("Typed", typed).ok());
  EXPECT_FALSE(typed.colour.spectrum.has_value());
  EXPECT_EQ(ConditionList(typed.tolerance.conditions), "D50/2") << "judged only under its own condition";
}

TEST(BatchTableModelTest, RowsAreReadAPageAtATime) {
  TempFolder folder;
  std::unique_ptr<QcDatabase> db;
  ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
  const Standard standard = SpectrumStandard("S", StandardCurve());
  ASSERT_TRUE(db->AddStandard(standard).ok());
  // Three full pages and a last one of five rows, so the end of the table falls inside a page.
  const int count = 3 * kBatchPageRows + 5;
  std::vector<EvaluationRecord> records;
  for (int n = 0; n < count; ++n) {
    EvaluationRecord r;
    r.sampleFile = FormatC("s%d.csv", n);
    r.sampleName = FormatC("s%d", n);
    r.standardName = "S";
    // One second apart, so times rise with n and none repeats: n = 3725 gives 01:02:05.
    r.time = FormatC("2024/05/01 %02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
    r.standardColour = standard.colour;
    r.tolerance = standard.tolerance;
    // A slightly different spectrum for each row, so that the colour difference varies along the
    // table.
    r.result = EvaluateSpectrum(standard.colour, standard.tolerance, BumpSpectrum(0.2, 0.4 + n * 1e-4, 560));
    records.push_back(r);
  }
  ASSERT_TRUE(db->RecordEvaluations(records).ok());
  BatchTableModel model;
  model.Show(db.get(), &standard, {});
  ASSERT_EQ(model.rowCount(), count);
  // The jumps go to the short last page, back to the first, across the first page boundary in both
  // directions and to the last page again, so a page left behind must be read correctly a second
  // time.
  for (int row : {count - 1, 0, kBatchPageRows, kBatchPageRows - 1, count - 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString(), FormatC("s%d", row));
    EXPECT_EQ(model.data(model.index(row, 7), Qt::DisplayRole).toString(),
              QString::number(records[static_cast<size_t>(row)].result.conditions[0].deltaE, 'f', 4));
  }
  model.Show(nullptr, nullptr, {});
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace orvane::testing
