// The controls of the main window at their places in dialog units.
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

#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "ui/dialog_units.h"
#include "ui/main_window.h"
#include "ui/artwork.h"
#include "ui/difference_display.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"

namespace orvane {

namespace {

constexpr int kWindowWidthUnits = 537;
constexpr int kWindowHeightUnits = 431;
constexpr int kCornerDiameter = 10;
// An editable combo box shows only its edit field; this is its height.
constexpr int kComboHeightUnits = 13;

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Noto Sans JP"), QStringLiteral("sans-serif")});
  font.setPixelSize(12);  // 9 points at 96 dpi, whatever the screen
  return font;
}

// Makes a control's caption fit its fixed width: the Japanese glyphs are wider than those of
// the font the layout was made for, so a caption that would be cut gets a smaller size.
void FitCaption(QWidget* widget, const QString& caption, int padding) {
  constexpr int kSmallestPixels = 9;
  QFont font = widget->font();
  int pixels = QFontInfo(font).pixelSize();
  while (pixels > kSmallestPixels &&
         QFontMetrics(font).horizontalAdvance(caption) + padding > widget->width()) {
    font.setPixelSize(--pixels);
  }
  widget->setFont(font);
}

// The font of the nine result fields: 17 pixels high, narrow characters.
QFont ResultFont(const QFont& base) {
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

  auto place = [this](QWidget* widget, int id, int x, int y, int w, int h) {
    widget->setGeometry(DialogRect(x, y, w, h));
    if (id > 0) {
      widget->setObjectName(QString::number(id));
      controls_[id] = widget;
    }
    return widget;
  };
  auto label = [&](const char* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(QString::fromUtf8(text), this);
    place(widget, -1, x, y, w, h);
    FitCaption(widget, widget->text(), 0);
    return widget;
  };
  auto group = [&](const char* text, int x, int y, int w, int h) {
    auto* widget = new QGroupBox(QString::fromUtf8(text), this);
    place(widget, -1, x, y, w, h);
    widget->lower();
    return widget;
  };
  auto edit = [&](int id, int x, int y, int w, int h, bool readOnly) {
    auto* widget = new QLineEdit(this);
    widget->setReadOnly(readOnly);
    place(widget, id, x, y, w, h);
    return widget;
  };
  auto button = [&](int id, const char* text, int x, int y, int w, int h) {
    auto* widget = new QPushButton(QString::fromUtf8(text), this);
    widget->setAutoDefault(false);
    widget->setDefault(false);
    place(widget, id, x, y, w, h);
    FitCaption(widget, widget->text(), 8);
    return widget;
  };
  auto check = [&](int id, const char* text, int x, int y, int w, int h) {
    auto* widget = new QCheckBox(QString::fromUtf8(text), this);
    place(widget, id, x, y, w, h);
    FitCaption(widget, widget->text(), 22);
    return widget;
  };
  auto combo = [&](int id, int x, int y, int w) {
    auto* widget = new QComboBox(this);
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    widget->setMaxVisibleItems(8);
    place(widget, id, x, y, w, kComboHeightUnits);
    return widget;
  };
  auto picture = [&](int id, int resource, int x, int y, int w, int h) {
    auto* widget = new QLabel(this);
    place(widget, id, x, y, w, h);
    widget->setPixmap(DrawPicture(resource, widget->size()));
    return widget;
  };
  auto pictureButton = [&](int number, int id, int x, int y, int w, int h) {
    auto* widget = new PictureButton(static_cast<PictureButtonId>(number), DialogRect(x, y, w, h).size(), this);
    place(widget, id, x, y, w, h);
    pictureButtons_[number] = widget;
    return widget;
  };

  // Frames first, so everything else lies on top of them.
  group("", 8, 298, 62, 96);
  group("", 75, 298, 61, 95);
  group("", 140, 298, 53, 95);
  group("自動測定", 394, 24, 69, 37);

  // Title bar, borders and bottom bar.
  picture(-1, kPicTitleBar, 0, 0, 537, 17);
  picture(-1, kPicBorderSide, 0, 17, 2, 387);
  picture(-1, kPicBorderSide, 535, 17, 2, 387);
  picture(-1, kPicBottomBar, 0, 403, 537, 27);
  pictureButton(kCloseButton, IDC_CLOSE_PICTURE, 511, 0, 22, 9);
  pictureButton(kMinimiseButton, IDC_MINIMISE_PICTURE, 500, 0, 11, 9);
  statusPicture_ = picture(IDC_STATUS_PICTURE, kPicStatusDisconnected, 6, 36, 41, 15);

  pictureButton(kWhiteButton, IDC_WHITE_PICTURE, 137, 28, 51, 33);
  pictureButton(kDarkButton, IDC_DARK_PICTURE, 202, 28, 51, 33);
  pictureButton(kMeasureButton, IDC_MEASURE_PICTURE, 263, 28, 51, 33);
  pictureButton(kExitButton, IDC_EXIT_PICTURE, 472, 27, 51, 33);

  intervalEdit_ = edit(IDC_INTERVAL, 399, 44, 20, 13, false);
  // Digits only: a number validator would also let a sign and group separators in ("1,500"),
  // which the leading-digits reading of the interval would take as 1.
  intervalEdit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), intervalEdit_));
  label("秒毎", 421, 46, 14, 8);
  autoMeasureButton_ = button(IDC_AUTO_MEASURE, "測定", 437, 35, 23, 22);
  autoMeasureButton_->setCheckable(true);

  label("温度(℃)", 7, 67, 26, 8);
  QLineEdit* temperature = edit(IDC_TEMPERATURE, 35, 64, 24, 14, true);
  label("湿度(%)", 68, 66, 23, 8);
  QLineEdit* humidity = edit(IDC_HUMIDITY, 96, 64, 24, 14, true);
  button(IDC_WHITE_SAVE_AS, "リファレンス別名保存", 133, 64, 60, 14);
  button(IDC_DARK_SAVE_AS, "ダーク別名保存", 199, 64, 58, 14);

  picture(-1, kPicListLabel, 398, 67, 51, 11);
  list_ = new SampleList(*session_, this);
  place(list_, IDC_SAMPLE_LIST, 397, 80, 125, 233);
  pictureButton(kSelectAllButton, IDC_SELECT_ALL_PICTURE, 420, 317, 81, 13);
  pictureButton(kExportButton, IDC_EXPORT_PICTURE, 399, 335, 51, 18);
  pictureButton(kDeleteButton, IDC_DELETE_PICTURE, 471, 335, 51, 18);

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
    picture(-1, p.pictureResource, p.pictureX, p.pictureY, 16, 27);
    QLineEdit* field = edit(IDC_X + i, p.x, p.y, p.w, p.h, true);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFont(ResultFont(font()));
    field->setTextMargins(0, 0, 0, 0);
    resultFields_[i] = field;
  }
  resultFields_[9] = temperature;
  resultFields_[10] = humidity;

  label("最小波長", 201, 306, 28, 8);
  label("最大波長", 239, 306, 28, 8);
  waveMinCombo_ = combo(IDC_WAVE_MIN, 196, 320, 37);
  waveMaxCombo_ = combo(IDC_WAVE_MAX, 237, 320, 36);
  label("縦軸最小値", 277, 310, 35, 8);
  label("縦軸最大値", 316, 310, 35, 8);
  vertMinCombo_ = combo(IDC_VERT_MIN, 277, 320, 34);
  vertMaxCombo_ = combo(IDC_VERT_MAX, 316, 320, 33);
  button(IDC_ZOOM, "拡大/縮小", 352, 314, 39, 17);

  customReferenceCheck_ = check(IDC_CUSTOM_REFERENCE, "任意のリファレンス・ダーク参照", 200, 347, 89, 10);
  customReferenceCheck_->setEnabled(false);
  button(IDC_RESET_REFERENCES, "参照リセット", 292, 345, 40, 14);
  button(IDC_CHOOSE_WHITE, "リファレンス選択", 199, 362, 50, 14);
  button(IDC_CHOOSE_DARK, "ダーク選択", 199, 379, 50, 14);
  whitePathEdit_ = edit(IDC_WHITE_PATH, 255, 362, 76, 14, true);
  darkPathEdit_ = edit(IDC_DARK_PATH, 255, 379, 76, 14, true);
  button(IDC_COPY_DEVICE_DATA, "本体データコピー", 341, 345, 50, 14);
  button(IDC_MOVE_DEVICE_DATA, "本体データ移動", 341, 362, 50, 14);
  button(IDC_CLEAR_DEVICE_MEMORY, "本体メモリクリア", 341, 380, 50, 14);
  button(IDC_SET_CLOCK, "時刻設定", 400, 380, 50, 14);
  comparePathEdit_ = edit(IDC_COMPARE_PATH, 400, 362, 72, 14, true);
  button(IDC_CHOOSE_COMPARE, "比較先選択", 481, 361, 41, 14);
  showCompareCheck_ = check(IDC_SHOW_COMPARE, "表示", 487, 377, 30, 10);
  showCompareCheck_->setEnabled(false);
  label("（赤いグラフ）", 485, 390, 35, 8);

  BuildAdditionalControls();
}

// The controls placed in the room the others leave free: the record count of the
// instrument's memory right of the link status picture, the colour difference against the
// comparison sample between the measurement button and the auto-measurement group, and ΔE00
// with its tolerance and verdict right of the save-as buttons.
void MainWindow::BuildAdditionalControls() {
  auto label = [this](const char* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(QString::fromUtf8(text), this);
    widget->setGeometry(DialogRect(x, y, w, h));
    FitCaption(widget, widget->text(), 0);
    return widget;
  };
  memoryCountLabel_ = label("", 50, 38, 84, 12);
  memoryCountLabel_->setObjectName(QStringLiteral("memoryCount"));
  transferProgress_ = new QProgressBar(this);
  transferProgress_->setGeometry(DialogRect(7, 51, 127, 10));
  transferProgress_->setObjectName(QStringLiteral("transferProgress"));
  transferProgress_->setTextVisible(true);
  transferProgress_->hide();

  struct Cell {
    const char* name;
    int nameX, nameWidth, valueX, valueWidth, y;
  };
  constexpr Cell kCells[kDifferenceFieldCount] = {
      {"ΔL*", 316, 15, 331, 22, 21},   {"Δa*", 356, 15, 371, 22, 21},  {"Δb*", 316, 15, 331, 22, 34},
      {"ΔC*", 356, 15, 371, 22, 34},   {"ΔH*", 316, 15, 331, 22, 47},  {"ΔE*ab", 356, 15, 371, 22, 47},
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
