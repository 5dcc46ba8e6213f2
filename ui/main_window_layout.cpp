// The controls of the main window at their places in dialog units.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "ui/dialog_units.h"
#include "ui/frame_title.h"
#include "ui/main_window.h"
#include "ui/artwork.h"
#include "ui/caption_font.h"
#include "ui/difference_display.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

// Creates the main window's child widgets at fixed positions given in dialog units. BuildControls
// sets the window's font and size, then makes the widgets through small lambdas that pass through
// place, which sets the geometry and registers widgets with a positive id in m_controls. It ends
// by calling BuildAdditionalControls, which adds the memory count, the progress bar and the colour
// difference fields. FillAxisCombos needs the combo boxes to exist, and ApplyRoundedOutline needs
// the final window size.
constexpr int kWindowWidthUnits = 537;
constexpr int kWindowHeightUnits = 431;
// A diameter, while addRoundedRect takes radii, so ApplyRoundedOutline halves it to 5.
constexpr int kCornerDiameter = 10;
// An editable combo box shows only its edit field; this is its height.
constexpr int kComboHeightUnits = 13;

// Qt tries the families in the order given, so the generic one is the last resort. The size comes
// from 9 * 96 / 72 = 12 pixels.
QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Noto Sans JP"), QStringLiteral("sans-serif")});
  font.setPixelSize(12);  // 9 points at 96 dpi, whatever the screen
  return font;
}

// The width a control leaves its caption: the style's contents area of a button or check box,
// the contents of a label.
int CaptionRoom(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    const auto element = qobject_cast<QPushButton*>(button) ? QStyle::SE_PushButtonContents : QStyle::SE_CheckBoxContents;
    return button->style()->subElementRect(element, &option, button).width();
  }
  return widget->contentsRect().width();
}

QString CaptionOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

// Makes the captions of controls that belong together fit their fixed widths in one font: the
// Japanese glyphs are wider than those of the font the layout was made for.
void FitCaptions(const std::vector<QWidget*>& widgets) {
  std::vector<std::pair<QString, int>> texts;
  for (QWidget* widget : widgets) texts.emplace_back(CaptionOf(widget), CaptionRoom(widget));
  const QFont font = FontFittingWidths(widgets.front()->font(), texts);
  for (QWidget* widget : widgets) widget->setFont(font);
}

void FitCaption(QWidget* widget) { FitCaptions({widget}); }

// The template's label boxes are one line of the font it was made for; the glyphs of the
// Japanese font reach a little above and below it. The box grows around its middle until they
// fit, which moves nothing the operator sees.
void RoomForInk(QLabel* label) {
  constexpr int kMostGrowth = 3;
  const QFontMetrics metrics(label->font());
  const QRect line = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                         QSize(metrics.horizontalAdvance(label->text()), metrics.height()),
                                         label->contentsRect());
  const QRect ink = metrics.tightBoundingRect(label->text()).translated(line.left(), line.top() + metrics.ascent());
  const int missing = std::max(label->contentsRect().top() - ink.top(), ink.bottom() - label->contentsRect().bottom());
  if (missing > 0) label->setGeometry(label->geometry().adjusted(0, -std::min(missing, kMostGrowth), 0, std::min(missing, kMostGrowth)));
}

// The window's push buttons by rows (the same top edge), each row in one font.
void FitButtonRows(QWidget* window) {
  std::map<int, std::vector<QWidget*>> rows;
  for (QPushButton* button : window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (!button->text().isEmpty()) rows[button->y()].push_back(button);
  }
  for (const auto& [top, row] : rows) FitCaptions(row);
}

// The font of the nine result fields: 17 pixels high, narrow characters.
QFont ResultFont(const QFont& base) {
  // Only size and width change; the family stays that of the base font.
  QFont font = base;
  font.setPixelSize(15);
  font.setStretch(QFont::SemiCondensed);
  return font;
}

}  // namespace

void MainWindow::BuildControls() {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("KELTIS@ORVANE"));
  setFont(DialogFont());
  setFixedSize(DialogUnitsToPixelsX(kWindowWidthUnits), DialogUnitsToPixelsY(kWindowHeightUnits));
  setAutoFillBackground(false);

  auto place = [this](QWidget* widget, std::optional<WindowControl> role, int x, int y, int w, int h) {
    widget->setGeometry(DialogRect(x, y, w, h));
    if (role) {
      widget->setObjectName(QString::fromLatin1(WindowControlName(*role)));
      controls_[*role] = widget;
    }
    return widget;
  };
  auto label = [&](const char* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(Translated(text), this);
    place(widget, std::nullopt, x, y, w, h);
    FitCaption(widget);
    RoomForInk(widget);
    return widget;
  };
  auto group = [&](const char* text, int x, int y, int w, int h) {
    auto* widget = new QGroupBox(Translated(text), this);
    place(widget, std::nullopt, x, y, w, h);
    widget->lower();
    return widget;
  };
  auto edit = [&](WindowControl id, int x, int y, int w, int h, bool readOnly) {
    auto* widget = new QLineEdit(this);
    widget->setReadOnly(readOnly);
    place(widget, id, x, y, w, h);
    return widget;
  };
  auto button = [&](WindowControl id, const char* text, int x, int y, int w, int h) {
    auto* widget = new QPushButton(Translated(text), this);
    widget->setAutoDefault(false);
    widget->setDefault(false);
    place(widget, id, x, y, w, h);
    return widget;
  };
  auto check = [&](WindowControl id, const char* text, int x, int y, int w, int h) {
    auto* widget = new QCheckBox(Translated(text), this);
    place(widget, id, x, y, w, h);
    FitCaption(widget);
    return widget;
  };
  auto combo = [&](WindowControl id, int x, int y, int w) {
    auto* widget = new QComboBox(this);
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    widget->setMaxVisibleItems(8);
    place(widget, id, x, y, w, kComboHeightUnits);
    return widget;
  };
  auto picture = [&](std::optional<WindowControl> id, int resource, int x, int y, int w, int h) {
    auto* widget = new QLabel(this);
    place(widget, id, x, y, w, h);
    widget->setPixmap(DrawPicture(resource, widget->size()));
    return widget;
  };
  auto pictureButton = [&](PictureButtonId number, WindowControl id, int x, int y, int w, int h) {
    auto* widget = new PictureButton(number, DialogRect(x, y, w, h).size(), this);
    place(widget, id, x, y, w, h);
    pictureButtons_[number] = widget;
    return widget;
  };

  // Frames first, so everything else lies on top of them.
  group("", 8, 298, 62, 96);
  group("", 75, 298, 61, 95);
  group("", 140, 298, 53, 95);
  QGroupBox* autoMeasureFrame = group("自動測定", 394, 24, 69, 37);

  // Title bar, borders and bottom bar.
  picture(std::nullopt, kPicTitleBar, 0, 0, 537, 17);
  picture(std::nullopt, kPicBorderSide, 0, 17, 2, 387);
  picture(std::nullopt, kPicBorderSide, 535, 17, 2, 387);
  picture(std::nullopt, kPicBottomBar, 0, 403, 537, 27);
  pictureButton(PictureButtonId::Close, WindowControl::ClosePicture, 511, 0, 22, 9);
  pictureButton(PictureButtonId::Minimise, WindowControl::MinimisePicture, 500, 0, 11, 9);
  statusPicture_ = picture(WindowControl::StatusPicture, kPicStatusDisconnected, 6, 36, 41, 15);

  pictureButton(PictureButtonId::Reference, WindowControl::WhitePicture, 137, 28, 51, 33);
  pictureButton(PictureButtonId::Dark, WindowControl::DarkPicture, 202, 28, 51, 33);
  pictureButton(PictureButtonId::Measure, WindowControl::MeasurePicture, 263, 28, 51, 33);
  pictureButton(PictureButtonId::Exit, WindowControl::ExitPicture, 472, 27, 51, 33);

  intervalEdit_ = edit(WindowControl::Interval, 399, 44, 20, 13, false);
  // Digits only: a number validator would also let a sign and group separators in ("1,500"),
  // which the leading-digits reading of the interval would take as 1.
  intervalEdit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), intervalEdit_));
  QLabel* seconds = label("秒毎", 421, 46, 14, 8);
  autoMeasureButton_ = button(WindowControl::AutoMeasure, "測定", 437, 35, 23, 22);
  ControlsBelowFrameTitle(autoMeasureFrame, {intervalEdit_, seconds, autoMeasureButton_});
  autoMeasureButton_->setCheckable(true);

  label("温度(℃)", 7, 67, 26, 8);
  QLineEdit* temperature = edit(WindowControl::Temperature, 35, 64, 24, 14, true);
  label("湿度(%)", 68, 66, 23, 8);
  QLineEdit* humidity = edit(WindowControl::Humidity, 96, 64, 24, 14, true);
  button(WindowControl::WhiteSaveAs, "リファレンス別名保存", 133, 64, 60, 14);
  button(WindowControl::DarkSaveAs, "ダーク別名保存", 199, 64, 58, 14);

  picture(std::nullopt, kPicListLabel, 398, 67, 51, 11);
  list_ = new SampleList(*session_, this);
  place(list_, WindowControl::SampleList, 397, 80, 125, 233);
  pictureButton(PictureButtonId::SelectAll, WindowControl::SelectAllPicture, 420, 317, 81, 13);
  pictureButton(PictureButtonId::Export, WindowControl::ExportPicture, 399, 335, 51, 18);
  pictureButton(PictureButtonId::Delete, WindowControl::DeletePicture, 471, 335, 51, 18);

  // Result fields: X, Y, Z / L*, a*, b* / R, G, B with their label pictures.
  struct ResultPlace {
    int x, y, w, h, pictureResource, pictureX, pictureY;
  };
  constexpr ResultPlace kResults[9] = {
      {29, 314, 37, 16, kPicLabelX, 12, 308},      {29, 339, 37, 17, kPicLabelY, 12, 334},
      {29, 365, 37, 18, kPicLabelZ, 12, 361},      {96, 314, 36, 16, kPicLabelL, 78, 308},
      {96, 339, 36, 18, kPicLabelA, 78, 334},      {96, 365, 36, 18, kPicLabelB, 78, 361},
      {164, 314, 25, 16, kPicLabelRed, 144, 307},  {164, 339, 25, 17, kPicLabelGreen, 144, 333},
      {163, 365, 26, 18, kPicLabelBlue, 144, 360}};
  for (int i = 0; i < 9; ++i) {
    const ResultPlace& p = kResults[i];
    picture(std::nullopt, p.pictureResource, p.pictureX, p.pictureY, 16, 27);
    QLineEdit* field = edit(kColourFields[i], p.x, p.y, p.w, p.h, true);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFont(ResultFont(font()));
    field->setTextMargins(0, 0, 0, 0);
    resultFields_[i] = field;
  }
  resultFields_[9] = temperature;
  resultFields_[10] = humidity;

  label("最小波長", 201, 306, 28, 8);
  label("最大波長", 239, 306, 28, 8);
  waveMinCombo_ = combo(WindowControl::WaveMin, 196, 320, 37);
  waveMaxCombo_ = combo(WindowControl::WaveMax, 237, 320, 36);
  label("縦軸最小値", 277, 310, 35, 8);
  label("縦軸最大値", 316, 310, 35, 8);
  vertMinCombo_ = combo(WindowControl::VertMin, 277, 320, 34);
  vertMaxCombo_ = combo(WindowControl::VertMax, 316, 320, 33);
  button(WindowControl::Zoom, "拡大/縮小", 352, 314, 39, 17);

  customReferenceCheck_ = check(WindowControl::CustomReference, "任意のリファレンス・ダーク参照", 200, 347, 89, 10);
  customReferenceCheck_->setEnabled(false);
  button(WindowControl::ResetReferences, "参照リセット", 292, 345, 40, 14);
  button(WindowControl::ChooseWhite, "リファレンス選択", 199, 362, 50, 14);
  button(WindowControl::ChooseDark, "ダーク選択", 199, 379, 50, 14);
  whitePathEdit_ = edit(WindowControl::WhitePath, 255, 362, 76, 14, true);
  darkPathEdit_ = edit(WindowControl::DarkPath, 255, 379, 76, 14, true);
  button(WindowControl::CopyDeviceData, "本体データコピー", 341, 345, 50, 14);
  button(WindowControl::MoveDeviceData, "本体データ移動", 341, 362, 50, 14);
  button(WindowControl::ClearDeviceMemory, "本体メモリクリア", 341, 380, 50, 14);
  button(WindowControl::SetClock, "時刻設定", 400, 380, 50, 14);
  comparePathEdit_ = edit(WindowControl::ComparePath, 400, 362, 72, 14, true);
  button(WindowControl::ChooseCompare, "比較先選択", 481, 361, 41, 14);
  showCompareCheck_ = check(WindowControl::ShowCompare, "表示", 487, 377, 30, 10);
  showCompareCheck_->setEnabled(false);
  label("（赤いグラフ）", 485, 390, 35, 8);

  BuildAdditionalControls();
  FitButtonRows(this);
}

// The controls placed in the room the others leave free: the record count of the
// instrument's memory right of the link status picture, the colour difference against the
// comparison sample between the measurement button and the auto-measurement group, and ΔE00
// with its tolerance and verdict right of the save-as buttons.
void MainWindow::BuildAdditionalControls() {
  auto label = [this](const char* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(Translated(text), this);
    widget->setGeometry(DialogRect(x, y, w, h));
    FitCaption(widget);
    RoomForInk(widget);
    return widget;
  };
  memoryCountLabel_ = label("", 50, 38, 84, 12);
  memoryCountLabel_->setObjectName(QStringLiteral("memoryCount"));
  transferProgress_ = new QProgressBar(this);
  // A pixel below the link status picture, so that the bar does not read as part of it.
  transferProgress_->setGeometry(DialogRect(7, 51, 127, 10).adjusted(0, 1, 0, 0));
  transferProgress_->setObjectName(QStringLiteral("transferProgress"));
  transferProgress_->setTextVisible(true);
  transferProgress_->hide();
  // The progress bar's place while no bar is shown.
  statusLine_ = new QLabel(this);
  statusLine_->setGeometry(transferProgress_->geometry());
  statusLine_->setObjectName(QStringLiteral("statusLine"));

  struct Cell {
    const char* name;
    int nameX, nameWidth, valueX, valueWidth, y;
  };
  constexpr Cell kCells[kDifferenceFieldCount] = {
      {"ΔL*", 316, 15, 331, 21, 21},   {"Δa*", 356, 15, 371, 21, 21},  {"Δb*", 316, 15, 331, 21, 34},
      {"ΔC*", 356, 15, 371, 21, 34},   {"ΔH*", 316, 15, 331, 21, 47},  {"ΔE*ab", 356, 15, 371, 21, 47},
      {"ΔE00", 262, 19, 281, 24, 66}};
  static const char* const kValueNames[kDifferenceFieldCount] = {"deltaL", "deltaA", "deltaB", "deltaC",
                                                                 "deltaH", "deltaEab", "deltaE00"};
  for (int i = 0; i < kDifferenceFieldCount; ++i) {
    const Cell& c = kCells[i];
    difference_.names[i] = label(c.name, c.nameX, c.y, c.nameWidth, 10);
    QLabel* value = label("", c.valueX, c.y, c.valueWidth, 10);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(QString::fromLatin1(kValueNames[i]));
    difference_.values[i] = value;
  }
  difference_.toleranceLabel = label(kToleranceLabelText, 310, 67, 22, 9);
  difference_.tolerance = new QLineEdit(this);
  difference_.tolerance->setGeometry(DialogRect(333, 65, 24, 13));
  difference_.tolerance->setObjectName(QStringLiteral("tolerance"));
  // Up to two decimals, the precision ΔE00 is shown with.
  difference_.tolerance->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,2})?")), difference_.tolerance));
  difference_.verdict = label("", 360, 65, 34, 13);
  difference_.verdict->setObjectName(QStringLiteral("verdict"));
  QFont bold = difference_.verdict->font();
  bold.setBold(true);
  difference_.verdict->setFont(bold);
  difference_.verdict->setAlignment(Qt::AlignCenter);
  ShowDifference(difference_, std::nullopt, kDefaultTolerance);
}

void MainWindow::ApplyRoundedOutline() {
  // A rounded rectangle from (0, 0) to (w - 2, h - 2), moved by (1, 1).
  QPainterPath outline;
  outline.addRoundedRect(QRectF(1, 1, width() - 2, height() - 2), kCornerDiameter / 2.0,
                         kCornerDiameter / 2.0);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void MainWindow::FillAxisCombos() {
  range_ = GraphRange{};
  waveMinCombo_->clear();
  waveMaxCombo_->clear();
  vertMinCombo_->clear();
  vertMaxCombo_->clear();
  for (int i = 0; i <= 80; ++i) {
    waveMinCombo_->addItem(QString::fromStdString(FormatC("%d", 300 + 10 * i)));
    waveMaxCombo_->addItem(QString::fromStdString(FormatC("%d", 1100 - 10 * i)));
  }
  for (int i = 0; i <= 14; ++i) {
    vertMinCombo_->addItem(QString::fromStdString(FormatC("%0.1f", i * 0.1)));
    vertMaxCombo_->addItem(QString::fromStdString(FormatC("%0.1f", (14 - i) * 0.1)));
  }
  vertMaxCombo_->setEditText(QString::fromStdString(FormatC("%0.1f", range_.vertMax)));
  vertMinCombo_->setEditText(QString::fromStdString(FormatC("%0.1f", range_.vertMin)));
  waveMaxCombo_->setEditText(QString::fromStdString(FormatC("%d", static_cast<int>(range_.waveMax))));
  waveMinCombo_->setEditText(QString::fromStdString(FormatC("%d", static_cast<int>(range_.waveMin))));
}

}  // namespace orvane
