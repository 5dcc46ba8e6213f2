// A picture that acts as a button: its pressed picture while the left mouse button is held
// down on it, the click only when the button is released inside, and a disabled picture while
// its action is not available. It takes the focus by Tab or click and shows it with a dotted
// frame; Space or Enter then click it.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "ui/artwork.h"

namespace orvane {

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  enum class Picture { Normal, Pressed, Disabled };

  // A button with its own drawn pictures of the given size in pixels.
  PictureButton(PictureButtonId id, QSize size, QWidget* parent = nullptr);
  PictureButton(ButtonPictures pictures, QWidget* parent = nullptr);

  // A press is taken only while the condition holds (the measurement buttons: link up and
  // no command running); otherwise the press is ignored as if it missed the button.
  void SetActiveCondition(std::function<bool()> condition) { active_ = std::move(condition); }
  // Shows the disabled picture (for buttons that have one) or the normal picture.
  void ShowDisabledPicture(bool disabled);

  Picture shownPicture() const { return shown_; }
  bool isHeld() const { return held_; }
  const ButtonPictures& pictures() const { return pictures_; }
  QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Space or Enter on the focused button clicks it.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Picture RestingPicture() const;
  void Show(Picture picture);

  ButtonPictures pictures_;
  std::function<bool()> active_;
  bool disabled_ = false;
  bool held_ = false;
  Picture shown_ = Picture::Normal;
};

}  // namespace orvane
