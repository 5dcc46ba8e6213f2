/*
 * Paints the main window's pictures in code instead of loading image files. A caller asks either
 * for one picture by resource number or for the states of one button, and both ways go through one
 * static table that ties a button's id to its resource numbers and caption. Captioned faces share
 * a single painter, which takes its colours from a fixed palette and its font from the fitting
 * rule in ui/caption_font.h. Finished pixmaps are not cached, so a repeated request paints the
 * picture again. Like any QPixmap code, it needs a running QGuiApplication.
 */
#include "ui/artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/caption_font.h"
#include "ui/program_translation.h"

namespace orvane {
namespace {

// Colours of one button face: gradient from top to bottom, outline and caption.
struct FaceColours {
  QColor top;
  QColor bottom;
  QColor outline;
  QColor text;
};

// The values are positional, in the order top, bottom, outline, text. The first two must not be
// swapped: a light edge above a dark one makes the face look raised, and the pressed state is made
// by reversing them.
const FaceColours kBlueFace{QColor(0x7f, 0xb2, 0xe5), QColor(0x2c, 0x5d, 0x99), QColor(0x1f, 0x40, 0x6b),
                            Qt::white};
const FaceColours kGoldFace{QColor(0xf6, 0xd3, 0x7a), QColor(0xc8, 0x8a, 0x1c), QColor(0x8a, 0x5c, 0x0a),
                            QColor(0x3a, 0x26, 0x00)};
const FaceColours kDarkFace{QColor(0x70, 0x74, 0x7a), QColor(0x22, 0x24, 0x28), QColor(0x0e, 0x0e, 0x10),
                            Qt::white};
const FaceColours kRedFace{QColor(0xee, 0x86, 0x80), QColor(0xaa, 0x22, 0x1e), QColor(0x6a, 0x12, 0x10),
                           Qt::white};
const FaceColours kSlateFace{QColor(0xa9, 0xbe, 0xd4), QColor(0x4b, 0x69, 0x8a), QColor(0x2d, 0x43, 0x5a),
                             Qt::white};
// Serves both disabled buttons and the disconnected status. The caption grey is not far from the
// face's lower grey, which gives the faded look.
const FaceColours kGreyFace{QColor(0xe2, 0xe2, 0xe2), QColor(0xb4, 0xb4, 0xb4), QColor(0x92, 0x92, 0x92),
                            QColor(0x86, 0x86, 0x86)};
const FaceColours kGreenFace{QColor(0x8c, 0xe0, 0x8a), QColor(0x2a, 0x8c, 0x2e), QColor(0x17, 0x55, 0x1a),
                             Qt::white};
const QColor kNavy(0x1c, 0x2f, 0x4d);
const QColor kNavyLight(0x3b, 0x5f, 0x8f);

// The size is set in pixels, not points, because the pictures have fixed pixel sizes and text must
// not grow with the screen's resolution. The floor of 6 also keeps the size positive for very flat
// pictures, as setPixelSize needs a value above zero.
QFont CaptionFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "MS PGothic", "sans-serif"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(pixelSize, 6));
  font.setBold(bold);
  return font;
}

// Where a caption is drawn in a picture: the picture less a small margin.
QRect CaptionBox(QSize picture) { return QRect(QPoint(0, 0), picture).adjusted(3, 1, -3, -1); }

// A QPainter cannot open on a null pixmap, so an empty size is raised to one pixel by one. The
// transparent fill is needed because new pixmap contents are undefined and rounded corners leave
// pixels unpainted.
QPixmap NewPixmap(QSize size) {
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A rounded button face with a gradient and its caption; pressed faces are darker, lit from
// below and carry the caption one pixel lower and to the right.
QPixmap DrawFace(QSize size, const FaceColours& colours, const QString& caption, bool pressed) {
  QPixmap pixmap = NewPixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A one-pixel outline is centred on its path, so the half-pixel inset puts it exactly on the
  // outermost pixels instead of smearing it over two.
  const QRectF body = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The corner radius is 6 at most and shrinks with the shorter side: a picture 13 pixels high has
  // a body of 12 and a radius of 4, while one 25 high is held at 6.
  const qreal radius = std::min<qreal>(6.0, std::min(body.width(), body.height()) / 3.0);

  QLinearGradient gradient(body.topLeft(), body.bottomLeft());
  // Reversing the gradient makes a pressed face look sunken; darker() takes a percentage, so 115
  // divides the brightness by 1.15.
  gradient.setColorAt(0, pressed ? colours.bottom.darker(115) : colours.top);
  gradient.setColorAt(1, pressed ? colours.top.darker(110) : colours.bottom);
  p.setPen(QPen(colours.outline, 1));
  p.setBrush(gradient);
  p.drawRoundedRect(body, radius, radius);

  // The gloss is a raised look, so a pressed face goes without it. On a body of 8 pixels or less,
  // the insets would leave hardly any height for it.
  if (!pressed && body.height() > 8) {  // gloss on the upper half
    QRectF gloss = body.adjusted(2, 1.5, -2, -body.height() / 2);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(1, QColor(255, 255, 255, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(gloss, radius - 1, radius - 1);
  }

  if (!caption.isEmpty()) {
    QRect textBox = CaptionBox(size);
    if (pressed) textBox.translate(1, 1);
    // The font is fitted to the picture's size, not to the shifted box, so the caption keeps the
    // same size when the button is pressed and merely moves.
    p.setFont(PictureCaptionFont(caption, size));
    p.setPen(colours.text);
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
  return pixmap;
}

// Ids without a case of their own, which are Minimise, Delete, Export and SelectAll, take the
// slate face, so a new button is drawn even before a colour is picked for it.
FaceColours FaceOf(PictureButtonId id) {
  switch (id) {
    case PictureButtonId::Close:
    case PictureButtonId::Exit:
      return kRedFace;
    case PictureButtonId::Measure:
      return kBlueFace;
    case PictureButtonId::Reference:
      return kGoldFace;
    case PictureButtonId::Dark:
      return kDarkFace;
    default:
      return kSlateFace;
  }
}

QPixmap DrawTitleBar(QSize size) {
  QPixmap pixmap = NewPixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, kNavyLight);
  gradient.setColorAt(1, kNavy);
  p.fillRect(pixmap.rect(), gradient);
  p.setPen(Qt::white);
  // Text takes three fifths of the bar's height in whole pixels, so a bar 30 high gets 18. Unlike
  // button captions, it is not fitted to the width.
  p.setFont(CaptionFont(size.height() * 3 / 5, true));
  p.drawText(pixmap.rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
             Translated("ORVANE  分光測色計"));
  return pixmap;
}

QPixmap DrawSolid(QSize size, const QColor& top, const QColor& bottom) {
  QPixmap pixmap = NewPixmap(size);
  QPainter p(&pixmap);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  p.fillRect(pixmap.rect(), gradient);
  return pixmap;
}

// A result label: the quantity's symbol in large letters.
QPixmap DrawSymbol(QSize size, const QString& symbol, const QColor& colour) {
  QPixmap pixmap = NewPixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Both sides limit the letters: a 40 by 30 label allows 18 pixels by height and 32 by width, so
  // 18 is used.
  QFont font = CaptionFont(std::min(size.height() * 3 / 5, size.width() * 4 / 5), true);
  // Symbols of two characters, such as L*, are set in italics, while single letters such as X or R
  // stay upright.
  font.setItalic(symbol.size() > 1);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
  return pixmap;
}

QPixmap DrawListLabel(QSize size) {
  return DrawFace(size, kSlateFace, Translated("測定結果一覧"), false);
}

// The small window buttons carry a drawn glyph instead of a caption.
QPixmap DrawWindowButton(QSize size, const FaceColours& colours, bool close, bool pressed) {
  // The face is drawn with an empty caption, which skips its text step, and a second painter then
  // adds the glyph on top.
  QPixmap pixmap = DrawFace(size, colours, QString(), pressed);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  // The glyph moves by the same pixel as a caption does on a pressed face, so both kinds of button
  // react alike.
  const QPointF c = QRectF(pixmap.rect()).center() + (pressed ? QPointF(1, 1) : QPointF());
  // The glyph reaches 22 % of the shorter side from the centre: 4.4 pixels on a 20 by 20 button.
  const qreal r = std::min(size.width(), size.height()) * 0.22;
  if (close) {
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
  } else {
    // The minimise bar sits below the centre, by 0.6 of the glyph's reach.
    p.drawLine(c + QPointF(-r, r * 0.6), c + QPointF(r, r * 0.6));
  }
  return pixmap;
}

// Icon artwork on a 256-unit square: a reflectance curve over the visible spectrum.
void PaintIcon(QPainter& p, int side) {
  p.setRenderHint(QPainter::Antialiasing);
  // From here on, coordinates are in 256ths of the icon's side. Pen widths scale too: the 14-unit
  // curve is 0.875 pixels wide at side 16.
  p.scale(side / 256.0, side / 256.0);
  QLinearGradient background(0, 0, 0, 256);
  background.setColorAt(0, kNavyLight);
  background.setColorAt(1, kNavy);
  p.setPen(Qt::NoPen);
  p.setBrush(background);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

  // The gradient runs from x 40 to 216, the exact ends of the strip drawn below (40 + 176), so the
  // outer colours fall on its edges.
  QLinearGradient spectrum(40, 0, 216, 0);
  const QColor bands[] = {QColor(120, 40, 200), QColor(40, 80, 255), QColor(0, 200, 220),
                          QColor(40, 210, 60), QColor(250, 230, 30), QColor(255, 140, 0),
                          QColor(230, 20, 20)};
  // Seven colours leave six gaps, so dividing by 6.0 places the first stop at 0 and the last at 1.
  // Adding a band means changing both the loop limit and this divisor.
  for (int i = 0; i < 7; ++i) spectrum.setColorAt(i / 6.0, bands[i]);
  p.setBrush(spectrum);
  p.drawRoundedRect(QRectF(40, 180, 176, 32), 8, 8);

  QPainterPath curve(QPointF(40, 150));
  curve.cubicTo(QPointF(90, 150), QPointF(100, 60), QPointF(150, 70));
  curve.cubicTo(QPointF(190, 78), QPointF(196, 50), QPointF(216, 44));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(curve);
}

}  // namespace

// About 60 % of the caption room's height (up to 18 pixels), smaller or narrower to fit.
QFont PictureCaptionFont(const QString& caption, QSize picture) {
  const QSize room = CaptionBox(picture).size();
  // A picture 24 pixels high leaves 22 for text: 22 * 0.62 + 0.5 = 14.14, so 14 pixels. At 40 high
  // the result of 24 is cut to 18, and at 16 high the result of 9 is raised to 11. std::clamp
  // needs its lower bound to stay at or below 18.
  const int pixels = std::clamp(static_cast<int>(room.height() * 0.62 + 0.5), kSmallestTextPixels, 18);
  return FontFittingWidths(CaptionFont(pixels, true), {{caption, room.width()}});
}

// Built on the first call and shared afterwards, so references into it stay valid until the
// program ends. Rows must follow the ids without gaps, because lookups go by position.
const std::array<PictureButtonInfo, 9>& PictureButtonTable() {
  static const std::array<PictureButtonInfo, 9> table{{
      {PictureButtonId::Close, "closePicture", kPicClosePressed, kPicCloseNormal, 0, ""},
      {PictureButtonId::Minimise, "minimisePicture", kPicMinimisePressed, kPicMinimiseNormal, 0, ""},
      {PictureButtonId::Delete, "deletePicture", kPicDeletePressed, kPicDeleteNormal, 0, "削除"},
      {PictureButtonId::Export, "exportPicture", kPicExportPressed, kPicExportNormal, 0, "エクスポート"},
      {PictureButtonId::SelectAll, "selectAllPicture", kPicSelectAllPressed, kPicSelectAllNormal, 0,
       "全選択/全解除"},
      {PictureButtonId::Dark, "darkPicture", kPicDarkPressed, kPicDarkNormal, kPicDarkDisabled, "ダーク測定"},
      {PictureButtonId::Reference, "whitePicture", kPicReferencePressed, kPicReferenceNormal,
       kPicReferenceDisabled, "リファレンス測定"},
      {PictureButtonId::Measure, "measurePicture", kPicMeasurePressed, kPicMeasureNormal, kPicMeasureDisabled,
       "測定"},
      {PictureButtonId::Exit, "exitPicture", kPicExitPressed, kPicExitNormal, 0, "終了"},
  }};
  return table;
}

// Ids start at 1 and rows at 0, so Dark (6) reads row 5. The index is not checked, so id must be
// one of the declared buttons.
const PictureButtonInfo& PictureButtonInfoOf(PictureButtonId id) {
  return PictureButtonTable()[static_cast<int>(id) - 1];
}

ButtonPictures DrawButtonPictures(PictureButtonId id, QSize size) {
  const PictureButtonInfo& info = PictureButtonInfoOf(id);
  ButtonPictures pictures;
  // These two carry glyphs and have no caption to translate. Their disabled picture stays null.
  if (id == PictureButtonId::Close || id == PictureButtonId::Minimise) {
    const bool close = id == PictureButtonId::Close;
    pictures.normal = DrawWindowButton(size, FaceOf(id), close, false);
    pictures.pressed = DrawWindowButton(size, FaceOf(id), close, true);
    return pictures;
  }
  // The table keeps the Japanese text and translation happens at each drawing, because the table
  // itself is built just once.
  const QString caption = Translated(info.caption);
  pictures.normal = DrawFace(size, FaceOf(id), caption, false);
  pictures.pressed = DrawFace(size, FaceOf(id), caption, true);
  if (info.disabled != 0) pictures.disabled = DrawFace(size, kGreyFace, caption, false);
  return pictures;
}

QPixmap DrawLinkStatusPicture(bool connected, QSize size) {
  return connected ? DrawFace(size, kGreenFace, Translated("接続中"), false)
                   : DrawFace(size, kGreyFace, Translated("未接続"), false);
}

// Buttons are looked up in the table first, so their numbers need no case in the switch. A match
// draws the button's whole set of states and keeps one; a caller that wants several states does
// less work with DrawButtonPictures.
QPixmap DrawPicture(int resource, QSize size) {
  for (const PictureButtonInfo& info : PictureButtonTable()) {
    if (resource == info.normal) return DrawButtonPictures(info.id, size).normal;
    if (resource == info.pressed) return DrawButtonPictures(info.id, size).pressed;
    // A 0 in the table means that there is no disabled picture, so a resource of 0 must not match
    // such a row.
    if (resource != 0 && resource == info.disabled) return DrawButtonPictures(info.id, size).disabled;
  }
  switch (resource) {
    case kPicAppIcon: return ApplicationIcon().pixmap(size);
    case kPicStatusDisconnected: return DrawLinkStatusPicture(false, size);
    case kPicStatusConnected: return DrawLinkStatusPicture(true, size);
    case kPicTitleBar: return DrawTitleBar(size);
    // Equal end colours turn the gradient into a flat fill.
    case kPicBorderSide: return DrawSolid(size, kNavy, kNavy);
    case kPicBottomBar: return DrawSolid(size, kNavy, kNavyLight);
    case kPicListLabel: return DrawListLabel(size);
    case kPicLabelX: return DrawSymbol(size, "X", kNavy);
    case kPicLabelY: return DrawSymbol(size, "Y", kNavy);
    case kPicLabelZ: return DrawSymbol(size, "Z", kNavy);
    case kPicLabelL: return DrawSymbol(size, "L*", kNavy);
    case kPicLabelA: return DrawSymbol(size, "a*", kNavy);
    case kPicLabelB: return DrawSymbol(size, "b*", kNavy);
    case kPicLabelRed: return DrawSymbol(size, "R", QColor(0xc0, 0x10, 0x10));
    case kPicLabelGreen: return DrawSymbol(size, "G", QColor(0x10, 0x90, 0x20));
    case kPicLabelBlue: return DrawSymbol(size, "B", QColor(0x10, 0x30, 0xc0));
    default: return QPixmap();
  }
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Each size is painted from the vector artwork rather than scaled from one bitmap, so edges are
  // smoothed for that very size.
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap = NewPixmap(QSize(side, side));
    QPainter p(&pixmap);
    PaintIcon(p, side);
    // Painting must be finished before the pixmap is handed to the icon, hence the explicit end.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace orvane
