/*
 * Turns mouse and key events into one of three pictures and a clicked signal. The handlers hand
 * the picture they want to Show, which repaints only on a change, and paintEvent draws the one
 * last set. A left press sets held_, and moves and the release act only while it is set, so a drag
 * that began beside the button does nothing here.
 */
#include "ui/picture_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace orvane {

PictureButton::PictureButton(PictureButtonId id, QSize size, QWidget* parent)
    : PictureButton(DrawButtonPictures(id, size), parent) {
  setObjectName(QString::fromLatin1(PictureButtonInfoOf(id).objectName));
}

PictureButton::PictureButton(ButtonPictures pictures, QWidget* parent)
    : QWidget(parent), pictures_(std::move(pictures)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_TranslucentBackground);
  // Only the starting size: paintEvent scales the picture to whatever size the widget has later.
  resize(pictures_.normal.size());
}

void PictureButton::ShowDisabledPicture(bool disabled) {
  // Without a disabled picture the request is dropped, so RestingPicture never picks a null
  // pixmap.
  disabled_ = disabled && !pictures_.disabled.isNull();
  // While held, the pressed picture stays; the next RestingPicture call, on a move outside or the
  // release, picks up the new state.
  if (!held_) Show(RestingPicture());
}

QSize PictureButton::sizeHint() const { return pictures_.normal.size(); }

PictureButton::Picture PictureButton::RestingPicture() const {
  return disabled_ ? Picture::Disabled : Picture::Normal;
}

void PictureButton::Show(Picture picture) {
  if (picture == shown_) return;
  shown_ = picture;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  const QPixmap& pixmap = shown_ == Picture::Pressed    ? pictures_.pressed
                          : shown_ == Picture::Disabled ? pictures_.disabled
                                                        : pictures_.normal;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), pixmap);
  if (hasFocus()) {  // a dotted frame inside the picture, as a push button shows its focus
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so -3 on the right
    // and bottom leaves the same two-pixel margin as 2 on the left and top.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
  }
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
  const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Auto-repeat is passed on, so holding the key down gives one click. An unset condition counts
  // as fulfilled.
  if (!press || event->isAutoRepeat() || (active_ && !active_())) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  emit clicked();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || (active_ && !active_())) {
    event->ignore();  // handled as a click beside the button
    return;
  }
  held_ = true;  // Qt keeps the mouse grabbed by this widget until the release
  Show(Picture::Pressed);
  event->accept();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
  if (!held_) {
    event->ignore();
    return;
  }
  // held_ stays set outside the button, so dragging back in shows the pressed picture again and
  // can still click.
  Show(rect().contains(event->position().toPoint()) ? Picture::Pressed : RestingPicture());
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !held_) {
    event->ignore();
    return;
  }
  // Cleared before the signal, so a slot that calls ShowDisabledPicture changes the picture at
  // once.
  held_ = false;
  setFocus(Qt::MouseFocusReason);
  Show(RestingPicture());
  if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace orvane
