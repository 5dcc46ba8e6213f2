// Titled frames placed at fixed geometries around controls placed beside them. The style draws
// a frame's title above its line, as high as the frame's font needs; the dialog-unit layouts
// leave the room of a title drawn across the line, which a tall font (the Japanese one) exceeds.
#pragma once

#include <QRect>
#include <QStyle>
#include <vector>

class QGroupBox;
class QWidget;

namespace orvane {

// Where the style draws part of the frame (its title, its line, its contents), in the frame's
// coordinates.
QRect FramePart(QGroupBox* frame, QStyle::SubControl part);

// Grows the frame upward (its bottom stays) until its contents begin at or above the highest of
// the controls inside it, so that neither its title nor its line runs across them. The controls
// are the frame's siblings.
void RoomForFrameTitle(QGroupBox* frame, const std::vector<QWidget*>& inside);

// For a frame whose title keeps its place (other texts beside it): moves the top edge of each
// control inside it down to where the frame's contents begin (its bottom stays).
void ControlsBelowFrameTitle(QGroupBox* frame, const std::vector<QWidget*>& inside);

}  // namespace orvane
