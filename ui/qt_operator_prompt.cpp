/*
 * Puts a question to the operator in a modal message box and turns the pressed button into a
 * PromptAnswer. Ask translates the text and hands it to ShowBox, which returns only once the box
 * is closed. The button set decides the labels, the default button and which pair of answers is
 * possible.
 */
#include "ui/qt_operator_prompt.h"
#include "ui/program_translation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace orvane {
namespace {

PromptAnswer ShowBox(QWidget* parent, const QString& text, PromptButtons buttons) {
  QMessageBox box(parent);
  box.setWindowTitle(Translated(kProgramCaption));
  box.setText(text);
  box.setIcon(buttons == PromptButtons::Ok ? QMessageBox::NoIcon : QMessageBox::Question);
  // With a single button there is nothing to decide, so the answer is Ok however the box is
  // closed.
  if (buttons == PromptButtons::Ok) {
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
    return PromptAnswer::Ok;
  }
  const bool yesNo = IsYesNo(buttons);
  QPushButton* goAhead = yesNo ? box.addButton(Translated("はい(&Y)"), QMessageBox::YesRole)
                               : box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* decline = yesNo ? box.addButton(Translated("いいえ(&N)"), QMessageBox::NoRole)
                               : box.addButton(Translated("キャンセル"), QMessageBox::RejectRole);
  // Decides only what the Enter key does at first; the buttons and their answers stay the same.
  const bool declineByDefault =
      buttons == PromptButtons::YesNoDefaultNo || buttons == PromptButtons::OkCancelDefaultCancel;
  box.setDefaultButton(declineByDefault ? decline : goAhead);
  // Escape and the title bar's close button count as declining.
  box.setEscapeButton(decline);
  box.exec();
  if (box.clickedButton() == goAhead) return GoAheadAnswer(buttons);
  return yesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

}  // namespace

PromptAnswer QtOperatorPrompt::Ask(std::string_view text, PromptButtons buttons) {
  const QString message = Translated(text);
  QCoreApplication* app = QCoreApplication::instance();
  // No widget can exist without an application, so the question is answered as declined instead of
  // being shown.
  if (!app) return IsYesNo(buttons) ? PromptAnswer::No : PromptAnswer::Cancel;
  return ShowBox(QPointer<QWidget>(parent_), message, buttons);
}

}  // namespace orvane
