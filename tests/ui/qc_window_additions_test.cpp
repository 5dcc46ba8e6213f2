// The quality-control window over the main window's checked samples: standards made from them
// or from typed L*a*b*, the checked samples judged against the chosen standard into the batch
// table with all three verdicts, the readings per sample handed to the session, an import of a
// name that exists refused; the batch table reads its rows a page at a time.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include "quality/standard.h"
#include "quality/evaluation.h"
#include "tests/quality/quality_fixture.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/qc_window.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

class QcWindowAdditionsTest : public MainWindowTest {
 protected:
  // The standard's own sample and three ever further from it.
  void SetUp() override {
    MainWindowTest::SetUp();
    files = WriteDataBase({SampleWithSpectrum("Std", BumpSpectrum(0.2, 0.4, 560), "2024/05/01 09:00:00"),
                           SampleWithSpectrum("Near", BumpSpectrum(0.2, 0.402, 560), "2024/05/01 09:01:00"),
                           SampleWithSpectrum("Mid", BumpSpectrum(0.2, 0.43, 562), "2024/05/01 09:02:00"),
                           SampleWithSpectrum("Far", BumpSpectrum(0.2, 0.5, 570), "2024/05/01 09:03:00")});
    OpenWindow();
    window->ShowSample(0);
    window->OpenQualityControl();
    qc = window->qualityControlWindow();
    ASSERT_NE(qc, nullptr);
  }
  SampleRecord Stored(size_t row) {
    SampleRecord record;
    EXPECT_TRUE(ReadSampleFile(record, DataBase() / files[row]));
    return record;
  }
  // ΔE00 of a row's sample from the first one's.
  double DeltaE(size_t row) {
    return EvaluateSample(StandardFromSample(Stored(0), "x", "t"), Stored(row), "f", "t").result.conditions[0].deltaE;
  }
  void CheckAll() {
    for (int row = 0; row < 4; ++row) window->sampleList()->SetRowChecked(row, true);
  }

  std::vector<std::string> files;
  QcWindow* qc = nullptr;
};

TEST_F(QcWindowAdditionsTest, CheckedSamplesAreJudgedIntoTheBatchTableWithTheThreeVerdicts) {
  qc->SetNameAsker([] { return std::optional<std::string>("Red"); });
  qc->AddFromShownSample();
  ASSERT_EQ(qc->chosen(), "Red");
  // A limit that puts Near below the warning, Mid between warning and limit, Far above it.
  const double near = DeltaE(1), mid = DeltaE(2), far = DeltaE(3);
  const double limit = mid / 0.9;
  ASSERT_LT(near, 0.8 * limit);
  ASSERT_GT(far, limit);
  qc->SetEditRunner([&](const Standard& s) {
    Standard edited = s;
    edited.tolerance.limit = limit;
    return std::optional<Standard>(edited);
  });
  qc->EditChosen();

  CheckAll();
  qc->JudgeCheckedSamples();
  const QcBatchModel& table = qc->model();
  ASSERT_EQ(table.rowCount(), 4);
  const int verdictColumn = table.columnCount() - 1;
  const std::pair<const char*, Verdict> expected[] = {
      {"Std", Verdict::Pass}, {"Near", Verdict::Pass}, {"Mid", Verdict::Warn}, {"Far", Verdict::Fail}};
  std::vector<QVariant> backgrounds;
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table.data(table.index(row, 0), Qt::DisplayRole).toString().toStdString(), expected[row].first);
    const QModelIndex verdict = table.index(row, verdictColumn);
    EXPECT_EQ(table.data(verdict, Qt::DisplayRole).toString().toStdString(), VerdictText(expected[row].second));
    backgrounds.push_back(table.data(verdict, Qt::BackgroundRole));
  }
  EXPECT_EQ(backgrounds[0], backgrounds[1]);
  EXPECT_NE(backgrounds[1], backgrounds[2]) << "pass and warning differ";
  EXPECT_NE(backgrounds[2], backgrounds[3]) << "warning and fail differ";
  EXPECT_EQ(table.data(table.index(3, 7), Qt::DisplayRole).toString(), QString::number(far, 'f', 4)) << "ΔE D65/10";
  const std::string statistics = qc->statisticsLabel()->text().toStdString();
  EXPECT_NE(statistics.find("件数 4"), std::string::npos) << statistics;
  // Judging the checked samples leaves the active standard as it was: none.
  EXPECT_EQ(window->session().activeStandard(), nullptr);
}

TEST_F(QcWindowAdditionsTest, StandardsFromTheCheckedSamplesAndFromTypedLab) {
  qc->AddFromCheckedSamples();
  ASSERT_EQ(dialogs.errors.size(), 1u) << "nothing checked";
  EXPECT_EQ(qc->standards()->count(), 0);

  window->sampleList()->SetRowChecked(1, true);
  window->sampleList()->SetRowChecked(3, true);
  qc->AddFromCheckedSamples();
  ASSERT_EQ(qc->standards()->count(), 2);
  // One standard each, named as its sample; a second time the names exist: nothing is added.
  qc->AddFromCheckedSamples();
  EXPECT_EQ(qc->standards()->count(), 2);
  EXPECT_EQ(dialogs.errors.size(), 2u);

  qc->SetLabAsker([] { return std::optional<LabEntry>(LabEntry{"Typed", {50, 1, -2}, ColourCondition{Illuminant::D50, Observer::Deg2}}); });
  qc->AddFromLab();
  EXPECT_EQ(qc->chosen(), "Typed");
  std::unique_ptr<QcDatabase> db;
  ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
  Standard typed, near;
  ASSERT_TRUE(db->FindStandard("Typed", typed).ok());
  EXPECT_FALSE(typed.colour.spectrum.has_value());
  EXPECT_EQ(ConditionList(typed.tolerance.conditions), "D50/2") << "judged only under its own condition";
  ASSERT_TRUE(db->FindStandard("Near", near).ok());
  EXPECT_EQ(*near.colour.spectrum, EngineSpectrumOf(Stored(1)));
}

TEST_F(QcWindowAdditionsTest, TheReadingsPerSampleGoToTheSession) {
  qc->readingsBox()->setValue(4);
  qc->withoutAskingBox()->setChecked(true);
  EXPECT_EQ(window->session().quality().readingsPerSample(), 4);
  EXPECT_TRUE(window->session().quality().withoutAsking());
  qc->readingsBox()->setValue(99);
  EXPECT_EQ(window->session().quality().readingsPerSample(), kMaxReadingsPerSample);
}

TEST(QcBatchModelPages, RowsAreReadAPageAtATime) {
  TempFolder folder;
  std::unique_ptr<QcDatabase> db;
  ASSERT_TRUE(QcDatabase::Open(QcDatabasePath(folder.path()), db).ok());
  const Standard standard = SpectrumStandard("S", BumpSpectrum(0.2, 0.4, 560));
  ASSERT_TRUE(db->AddStandard(standard).ok());
  const int count = 1005;  // pages of a few hundred rows and a short last one
  std::vector<EvaluationRecord> records;
  for (int n = 0; n < count; ++n) {
    EvaluationRecord r;
    r.sampleFile = FormatC("s%d.csv", n);
    r.sampleName = FormatC("s%d", n);
    r.standardName = "S";
    r.time = FormatC("2024/05/01 %02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
    r.standardColour = standard.colour;
    r.tolerance = standard.tolerance;
    r.result = EvaluateSpectrum(standard.colour, standard.tolerance, BumpSpectrum(0.2, 0.4 + n * 1e-4, 560));
    records.push_back(r);
  }
  ASSERT_TRUE(db->RecordEvaluations(records).ok());
  QcBatchModel model;
  model.Show(db.get(), &standard, {});
  ASSERT_EQ(model.rowCount(), count);
  for (int row : {count - 1, 0, 200, 199, 999, 1000, count - 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString(), FormatC("s%d", row));
    EXPECT_EQ(model.data(model.index(row, 7), Qt::DisplayRole).toString(),
              QString::number(records[static_cast<size_t>(row)].result.conditions[0].deltaE, 'f', 4));
  }
}

}  // namespace
}  // namespace orvane::testing
