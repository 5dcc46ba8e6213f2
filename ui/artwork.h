// The pictures of the main window, drawn by the program itself at start: the picture buttons
// (normal, pressed and, for the three measurement buttons, disabled, each with its Japanese
// caption), the link-status pictures, the decorative pictures and the application icon.
// Pictures are named by their resource numbers of the window layout.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <array>

namespace orvane {

// Picture resource numbers.
enum PictureResource : int {
  kPicAppIcon = 128,
  kPicStatusDisconnected = 136,
  kPicStatusConnected = 137,
  kPicCloseNormal = 138,
  kPicMinimisePressed = 139,
  kPicClosePressed = 140,
  kPicMinimiseNormal = 141,
  kPicSelectAllPressed = 142,
  kPicSelectAllNormal = 143,
  kPicExportNormal = 144,
  kPicExportPressed = 145,
  kPicDeletePressed = 146,
  kPicDeleteNormal = 147,
  kPicLabelX = 148,
  kPicLabelA = 149,
  kPicLabelB = 150,
  kPicLabelL = 151,
  kPicLabelZ = 152,
  kPicLabelY = 153,
  kPicBorderSide = 157,
  kPicListLabel = 158,
  kPicBottomBar = 161,
  kPicTitleBar = 162,
  kPicLabelBlue = 163,
  kPicLabelGreen = 164,
  kPicLabelRed = 165,
  kPicDarkPressed = 166,
  kPicDarkNormal = 167,
  kPicReferencePressed = 168,
  kPicReferenceNormal = 169,
  kPicMeasurePressed = 170,
  kPicMeasureNormal = 171,
  kPicExitPressed = 172,
  kPicExitNormal = 173,
  kPicDarkDisabled = 174,
  kPicReferenceDisabled = 175,
  kPicMeasureDisabled = 176,
};

// The picture buttons with their numbers (the order in which a click is hit-tested).
enum class PictureButtonId : int {
  Close = 1,
  Minimise = 2,
  Delete = 3,
  Export = 4,
  SelectAll = 5,
  Dark = 6,
  Reference = 7,
  Measure = 8,
  Exit = 9,
};

struct PictureButtonInfo {
  PictureButtonId id;
  const char* objectName;  // the button's role in the window (WindowControlName)
  int pressed;   // picture resources
  int normal;
  int disabled;  // 0: the button has no disabled picture
  const char* caption;  // UTF-8; drawn into the pictures
};

const std::array<PictureButtonInfo, 9>& PictureButtonTable();
const PictureButtonInfo& PictureButtonInfoOf(PictureButtonId id);

struct ButtonPictures {
  QPixmap normal;
  QPixmap pressed;
  QPixmap disabled;  // null for buttons without a disabled picture
};

ButtonPictures DrawButtonPictures(PictureButtonId id, QSize size);
QPixmap DrawLinkStatusPicture(bool connected, QSize size);
// Any picture of the window by its resource number, at the given pixel size; a null pixmap for
// an unknown number.
QPixmap DrawPicture(int resource, QSize size);
// The font a caption is drawn with into a picture of the given size (readable, fitted to its
// width).
QFont PictureCaptionFont(const QString& caption, QSize picture);
// The application icon (resource 128) at the usual icon sizes.
QIcon ApplicationIcon();

}  // namespace orvane
