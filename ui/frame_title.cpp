/*
 * Asks the frame's style where its contents begin, then either grows the frame upward or moves the
 * controls' top edges down. Both ways add the frame's own y to that offset, because the controls'
 * positions are in their common parent's coordinates.
 */
#include "ui/frame_title.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace orvane {

QRect FramePart(QGroupBox* frame, QStyle::SubControl part) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  option.textAlignment = frame->alignment();
  return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, part, frame);
}

namespace {

// Where the style begins the frame's contents, from the frame's top (the title's height, the
// line and the margin below it).
int ContentsOffset(QGroupBox* frame) { return FramePart(frame, QStyle::SC_GroupBoxContents).top(); }

}  // namespace

void RoomForFrameTitle(QGroupBox* frame, const std::vector<QWidget*>& inside) {
  int highest = frame->geometry().bottom();
  for (const QWidget* control : inside) highest = std::min(highest, control->y());
  // With the frame at y 10, contents 20 below and the highest control at 24, 6 pixels are missing
  // and the top moves to 4.
  const int missing = frame->y() + ContentsOffset(frame) - highest;
  if (missing > 0) frame->setGeometry(frame->geometry().adjusted(0, -missing, 0, 0));
}

void ControlsBelowFrameTitle(QGroupBox* frame, const std::vector<QWidget*>& inside) {
  const int contentsTop = frame->y() + ContentsOffset(frame);
  for (QWidget* control : inside) {
    const int missing = contentsTop - control->y();
    // Only the top edge moves, so the control loses that much height.
    if (missing > 0) control->setGeometry(control->geometry().adjusted(0, missing, 0, 0));
  }
}

}  // namespace orvane
