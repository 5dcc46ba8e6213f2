// Qt's own dialogs speak Japanese once the program's translations are installed, and English
// again when they are gone.
#include "ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include "ui/chart_size_dialog.h"

namespace orvane {
namespace {

QString CancelText() {
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

// The accepting button of a file dialog of the mode.
QString FileDialogButton(QFileDialog::AcceptMode mode) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  auto* box = dialog.findChild<QDialogButtonBox*>();
  return box ? box->buttons().front()->text() : QString();
}

TEST(QtTranslationsTest, StandardButtonsAndFileDialogsSpeakTheProgramsLanguage) {
  EXPECT_EQ(CancelText(), "Cancel");
  {
    const std::unique_ptr<QTranslator> japanese = InstallQtTranslations(QString::fromUtf8(kProgramLanguage));
    ASSERT_NE(japanese, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(CancelText(), QString::fromUtf8("キャンセル"));
    EXPECT_TRUE(FileDialogButton(QFileDialog::AcceptOpen).startsWith(QString::fromUtf8("開く")))
        << FileDialogButton(QFileDialog::AcceptOpen).toStdString();
    EXPECT_TRUE(FileDialogButton(QFileDialog::AcceptSave).startsWith(QString::fromUtf8("保存")))
        << FileDialogButton(QFileDialog::AcceptSave).toStdString();

    // The chart-size dialog, as the operator sees it.
    QString cancel;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;  // not open yet
      poll.stop();
      auto* box = dialog->findChild<QDialogButtonBox*>();
      cancel = box->button(QDialogButtonBox::Cancel)->text();
      box->button(QDialogButtonBox::Cancel)->click();
    });
    poll.start(5);
    EXPECT_FALSE(RunChartSizeDialog(nullptr));
    EXPECT_EQ(cancel, QString::fromUtf8("キャンセル"));
  }
  EXPECT_EQ(CancelText(), "Cancel");  // the translation ends with its object
  EXPECT_EQ(InstallQtTranslations(QStringLiteral("xx")), nullptr);
}

}  // namespace
}  // namespace orvane
