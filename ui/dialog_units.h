// Conversion of the dialog-unit layouts of the window and the dialogs to pixels. One fixed
// conversion for every window, independent of the screen and the font, so the chart's pixel
// rectangle (40, 120)-(640, 420) always sits between the controls around it: a horizontal
// factor of 1.75 and a vertical factor of 1.5 pixels per dialog unit (dialog units are twice
// as tall as they are wide, so the two factors differ as they do for the classic dialog fonts).
#pragma once

#include <QRect>

namespace orvane {

constexpr double kDialogUnitPixelsX = 1.75;
constexpr double kDialogUnitPixelsY = 1.5;

constexpr int DialogUnitsToPixelsX(int units) {
  return static_cast<int>(units * kDialogUnitPixelsX + 0.5);
}
constexpr int DialogUnitsToPixelsY(int units) {
  return static_cast<int>(units * kDialogUnitPixelsY + 0.5);
}

// x, y, width, height in dialog units, as the layout tables give them.
inline QRect DialogRect(int x, int y, int width, int height) {
  const int left = DialogUnitsToPixelsX(x);
  const int top = DialogUnitsToPixelsY(y);
  return QRect(left, top, DialogUnitsToPixelsX(x + width) - left,
               DialogUnitsToPixelsY(y + height) - top);
}

}  // namespace orvane
