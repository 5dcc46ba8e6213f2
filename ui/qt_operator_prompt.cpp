#include "ui/qt_operator_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace orvane {
namespace {

PromptAnswer ShowBox(QWidget* parent, const QString& text, PromptButtons buttons) {
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(kProgramCaption));
  box.setText(text);
  box.setIcon(buttons == PromptButtons::Ok ? QMessageBox::NoIcon : QMessageBox::Question);
  switch (buttons) {
    case PromptButtons::Ok: {
      QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box.setDefaultButton(ok);
      box.exec();
      return PromptAnswer::Ok;
    }
    case PromptButtons::OkCancel: {
      QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      QPushButton* cancel = box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
      box.setDefaultButton(ok);
      box.setEscapeButton(cancel);
      box.exec();
      return box.clickedButton() == ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    case PromptButtons::YesNo: {
      QPushButton* yes = box.addButton(QString::fromUtf8("はい(&Y)"), QMessageBox::YesRole);
      QPushButton* no = box.addButton(QString::fromUtf8("いいえ(&N)"), QMessageBox::NoRole);
      box.setDefaultButton(yes);
      box.setEscapeButton(no);
      box.exec();
      return box.clickedButton() == yes ? PromptAnswer::Yes : PromptAnswer::No;
    }
  }
  return PromptAnswer::Cancel;
}

}  // namespace

PromptAnswer QtOperatorPrompt::Ask(std::string_view text, PromptButtons buttons) {
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  return ShowBox(QPointer<QWidget>(parent_), message, buttons);
}

}  // namespace orvane
