// Dialog units -> pixels: the one conversion every window and dialog layout uses.
// The layouts are given in dialog units of their 9-point dialog font; at 96 dpi that font has
// an average character width of 7 pixels and a height of 12 pixels, so a horizontal unit is
// 7/4 pixel and a vertical unit 12/8 pixel (rounded like the classic MapDialogRect).
// With these factors the 537 x 431 main window is 940 x 647 pixels and its controls clear the
// fixed 600 x 300 pixel chart at (40, 120).
#pragma once

namespace orvane {

constexpr int kDialogBaseUnitX = 7;   // average character width in pixels
constexpr int kDialogBaseUnitY = 12;  // character height in pixels

// Rounded to the nearest pixel (MulDiv rounding, non-negative inputs).
constexpr int DialogUnitsToPixelsX(int units) { return (units * kDialogBaseUnitX + 2) / 4; }
constexpr int DialogUnitsToPixelsY(int units) { return (units * kDialogBaseUnitY + 4) / 8; }

}  // namespace orvane
