// Dialog units -> pixels: the one fixed conversion every window and dialog layout uses,
// independent of the screen and the font. The layouts are given in dialog units of their
// dialog font; at 96 dpi a 9-point font has an average character width of 7 pixels and a
// height of 12 pixels, so a horizontal unit is 7/4 pixel and a vertical unit 12/8 pixel
// (rounded like the classic MapDialogRect). With these factors the 537 x 431 main window is
// 940 x 647 pixels and its controls clear the fixed 600 x 300 pixel chart at (40, 120).
#pragma once

#include <QRect>

namespace orvane {

constexpr int kDialogBaseUnitX = 7;   // average character width in pixels
constexpr int kDialogBaseUnitY = 12;  // character height in pixels

// Rounded to the nearest pixel (MulDiv rounding, non-negative inputs).
constexpr int DialogUnitsToPixelsX(int units) { return (units * kDialogBaseUnitX + 2) / 4; }
constexpr int DialogUnitsToPixelsY(int units) { return (units * kDialogBaseUnitY + 4) / 8; }

// x, y, width, height in dialog units, as the layout tables give them.
inline QRect DialogRect(int x, int y, int width, int height) {
  const int left = DialogUnitsToPixelsX(x);
  const int top = DialogUnitsToPixelsY(y);
  return QRect(left, top, DialogUnitsToPixelsX(x + width) - left,
               DialogUnitsToPixelsY(y + height) - top);
}

}  // namespace orvane
