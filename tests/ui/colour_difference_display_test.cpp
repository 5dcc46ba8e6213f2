// The colour difference against the comparison sample in the main window: shown only with a
// comparison sample whose curve is shown, the verdict switching at the tolerance, the
// tolerance kept in settings.ini, and room taken from no control of the window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/settings.h"
#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/colour_difference.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

class ColourDifferenceDisplayTest : public MainWindowTest {
 protected:
  // Two samples; Sample1 is chosen as comparison, Sample2 shown, the curve shown.
  MainWindow& OpenWithComparison() {
    names = WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 30)});
    MainWindow& w = OpenWindow();
    w.ShowSample(1);
    dialogs.openAnswer = DataBase() / names[0];
    ControlAs<QPushButton>(WindowControl::ChooseCompare)->click();
    return w;
  }

  // The difference the window should show: both colours recomputed as for the result fields.
  ColourDifference Expected(const MainWindow& w) const {
    SampleRecord reference = w.session().display().comparison().sample;
    ComputeColourOwn(reference, LoadSpectralSetup(folder.path()).bandTables);
    const SampleRecord& shown = w.currentSample();
    return ComputeColourDifference({reference.lStar, reference.aStar, reference.bStar},
                                   {shown.lStar, shown.aStar, shown.bStar});
  }

  void SetTolerance(MainWindow& w, const QString& text) {
    QLineEdit* edit = w.differenceControls().tolerance;
    edit->setText(text);
    emit edit->editingFinished();
  }

  std::vector<std::string> names;
};

TEST_F(ColourDifferenceDisplayTest, ShownOnlyWithAComparisonSampleShown) {
  MainWindow& w = OpenWithComparison();
  const DifferenceControls& c = w.differenceControls();
  EXPECT_TRUE(c.verdict->isHidden());  // loaded, curve not shown
  ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
  ASSERT_FALSE(c.verdict->isHidden());
  for (QLabel* value : c.values) EXPECT_FALSE(value->isHidden());
  EXPECT_FALSE(c.tolerance->isHidden());

  const DifferenceTexts expected = FormatDifferenceTexts(Expected(w));
  for (int i = 0; i < kDifferenceFieldCount; ++i) EXPECT_EQ(c.values[i]->text().toStdString(), expected[i]) << i;
  EXPECT_NE(expected[6], "0.00");  // the fixture's samples differ

  ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
  EXPECT_TRUE(c.verdict->isHidden());
  for (QLabel* value : c.values) EXPECT_TRUE(value->isHidden());
  ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
  w.ClearResultDisplay();  // no sample shown (after deleting samples)
  EXPECT_TRUE(c.verdict->isHidden());
}

TEST_F(ColourDifferenceDisplayTest, VerdictSwitchesAtTheToleranceWhichIsKept) {
  MainWindow& w = OpenWithComparison();
  ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
  const DifferenceControls& c = w.differenceControls();
  EXPECT_EQ(c.tolerance->text().toStdString(), "1.00");  // the default
  const double dE00 = Expected(w).dE00;
  ASSERT_GT(dE00, 0.02);

  const struct {
    double tolerance;
    const char* verdict;
    QColor colour;
  } cases[] = {{std::floor(dE00 * 100) / 100, "不合格", QColor(204, 0, 0)},
               {std::ceil(dE00 * 100) / 100, "合格", QColor(0, 128, 0)},
               {0, "不合格", QColor(204, 0, 0)}};
  for (const auto& t : cases) {
    SetTolerance(w, QString::fromStdString(FormatC("%.2f", t.tolerance)));
    EXPECT_EQ(c.verdict->text().toStdString(), t.verdict) << t.tolerance << " against " << dE00;
    EXPECT_EQ(c.verdict->palette().color(QPalette::WindowText), t.colour) << t.tolerance;
    EXPECT_EQ(ReadTolerance(app.dataFolder), t.tolerance);
  }

  // An emptied edit keeps the tolerance in force; the next start reads it again.
  SetTolerance(w, "");
  EXPECT_EQ(c.tolerance->text().toStdString(), "0.00");
  SetTolerance(w, "12.5");
  window.reset();
  MainWindow& again = OpenWindow();
  EXPECT_EQ(again.differenceControls().tolerance->text().toStdString(), "12.50");
}

TEST_F(ColourDifferenceDisplayTest, NewControlsCoverNoControlOfTheWindow) {
  MainWindow& w = OpenWindow();
  const DifferenceControls& c = w.differenceControls();
  std::vector<QWidget*> added(c.names.begin(), c.names.end());
  added.insert(added.end(), c.values.begin(), c.values.end());
  added.insert(added.end(), {c.toleranceLabel, c.tolerance, c.verdict, w.memoryCountLabel()});
  // The chart's plot area and the labels drawn below it.
  const QRect chart(0, 118, 660, 340);
  for (QWidget* widget : added) {
    EXPECT_TRUE(w.rect().contains(widget->geometry())) << widget->objectName().toStdString();
    EXPECT_FALSE(widget->geometry().intersects(chart)) << widget->objectName().toStdString();
    for (QWidget* other : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (std::find(added.begin(), added.end(), other) != added.end()) continue;
      EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
          << widget->objectName().toStdString() << " / " << other->objectName().toStdString() << " "
          << other->metaObject()->className();
    }
  }
}

}  // namespace
}  // namespace orvane::testing
