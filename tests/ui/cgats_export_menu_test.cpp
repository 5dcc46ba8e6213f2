// The sample list's context menu export as CGATS .ti3: the checked samples into the chosen file.
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "store/cgats_export.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/qc_window.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

using CgatsExportMenuTest = MainWindowTest;

TEST_F(CgatsExportMenuTest, ChecksTheSamplesAsksForTheFileAndWritesThem) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2), MakeSample("Sample3", 3)});
  MainWindow& w = OpenWindow();
  const std::filesystem::path target = folder.path() / "out" / "samples.ti3";
  std::filesystem::create_directories(target.parent_path());
  dialogs.saveAnswer = target;

  w.ExportCgats();  // nothing checked
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"データ書き出しエラー|書き出すデータがありません。"});
  EXPECT_TRUE(dialogs.saveRequests.empty());

  w.sampleList()->SetRowChecked(0, true);
  w.sampleList()->SetRowChecked(2, true);
  w.ExportCgats();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].defaultExtension, "ti3");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  EXPECT_NE(bytes.find("\r\nNUMBER_OF_SETS 2\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n1 \"Sample1\" "), std::string::npos);
  EXPECT_NE(bytes.find("\r\n2 \"Sample3\" "), std::string::npos);

  // Cancelling the file choice writes nothing; a file that cannot be written is named.
  std::filesystem::remove(target);
  dialogs.saveAnswer.reset();
  w.ExportCgats();
  EXPECT_FALSE(std::filesystem::exists(target));
  dialogs.saveAnswer = folder.path() / "missing" / "samples.ti3";
  w.ExportCgats();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_NE(dialogs.errors[1].find("missing/samples.ti3"), std::string::npos) << dialogs.errors[1];
}

TEST_F(CgatsExportMenuTest, TheListOffersItInItsContextMenu) {
  WriteDataBase({MakeSample("Sample1", 1)});
  MainWindow& w = OpenWindow();
  w.show();
  QStringList offered;
  // The menu is modal: read it while it is open, then close it.
  QTimer::singleShot(100, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) offered << action->text();
      menu->close();
    }
  });
  emit w.sampleList()->customContextMenuRequested(QPoint(10, 10));
  EXPECT_EQ(offered, (QStringList{QString::fromUtf8(kCgatsExportMenuText), QString::fromUtf8(kReportMenuText), QString(),
                                  QString::fromUtf8(kQcMenuText)}));
}

}  // namespace
}  // namespace orvane::testing
