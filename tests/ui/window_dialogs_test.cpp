// The file dialogs on the screen, driven as the operator does: a name typed and accepted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "store/cgats_export.h"
#include "store/export.h"
#include "tests/common/temp_folder.h"
#include "ui/window_dialogs.h"

namespace orvane {
namespace {

// Types name into the next file dialog that opens and accepts it.
void TypeIntoNextFileDialog(const QString& name) {
  QTimer::singleShot(0, [name] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return TypeIntoNextFileDialog(name);  // not open yet
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

TEST(WindowDialogsTest, ASaveDialogAddsItsTypesExtensionToANameTypedWithoutOne) {
  TempFolder folder;
  QtWindowDialogs dialogs(nullptr);
  FileDialogOptions report;
  report.defaultExtension = "pdf";
  report.filter = "PDF (*.pdf)|*.pdf||";
  const struct {
    const char* what;
    FileDialogOptions options;
    const char* typed;
    const char* chosen;
  } cases[] = {
      {"export list", ExportFileDialogOptions(), "lab-export", "lab-export.csv"},
      {"export list with its extension", ExportFileDialogOptions(), "lab.csv", "lab.csv"},
      {"CGATS", CgatsFileDialogOptions(), "samples", "samples.ti3"},
      {"report", report, "report", "report.pdf"},
  };
  for (const auto& c : cases) {
    FileDialogOptions options = c.options;
    options.initialName = (folder.path() / "x").string();  // opens in the folder
    TypeIntoNextFileDialog(QString::fromStdString((folder.path() / c.typed).string()));
    const std::optional<std::filesystem::path> chosen = dialogs.ChooseSaveFile(options);
    ASSERT_TRUE(chosen) << c.what;
    EXPECT_EQ(chosen->filename(), c.chosen) << c.what;
  }
}

}  // namespace
}  // namespace orvane
