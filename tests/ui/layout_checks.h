// The layout checks of a window as the operator sees it, shared by the windows' layout tests:
// every text a window shows (controls, tooltips, table headers), and every fault of its
// layout (a text cut, too small, run into another text or control, or on a frame's title; a
// control on a frame's title or line; a table's top row half under its header; a button row
// in two fonts).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/caption_font.h"
#include "ui/frame_title.h"

namespace orvane::testing {

// One text as drawn: where (in the top-level window's coordinates), and whether it fits.
struct DrawnText {
  QWidget* owner;
  QString text;
  QRect rect;
  bool fits;
  int pixels;
};

inline QRect RectInWindow(QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

inline std::string Describe(const DrawnText& t) {
  const QRect r = t.rect;
  return t.text.toStdString() + " (" + t.owner->metaObject()->className() + " " +
         std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height()) + ", " + std::to_string(t.pixels) + " px)";
}

// A text laid into box with alignment: its rectangle clipped to the box, and whether its
// width and its glyphs' ink fit the box.
inline DrawnText LayText(QWidget* owner, const QString& text, const QRect& box, Qt::Alignment alignment) {
  const QFontMetrics metrics(owner->font());
  const QRect laid = QStyle::alignedRect(Qt::LeftToRight, alignment,
                                         QSize(metrics.horizontalAdvance(text), metrics.height()), box);
  const QRect ink = metrics.tightBoundingRect(text).translated(laid.left(), laid.top() + metrics.ascent());
  const bool fits = laid.width() <= box.width() && ink.top() >= box.top() && ink.bottom() <= box.bottom();
  const QRect shown = laid.intersected(box);
  return {owner, text, QRect(owner->mapTo(owner->window(), shown.topLeft()), shown.size()), fits,
          QFontInfo(owner->font()).pixelSize()};
}

// A text of several lines (or wrapped at words) laid into box: the rectangle of all its lines,
// and whether they fit the box.
inline DrawnText LayLines(QWidget* owner, const QString& text, const QRect& box, Qt::Alignment alignment, bool wrap) {
  const QFontMetrics metrics(owner->font());
  const QRect laid = metrics.boundingRect(box, static_cast<int>(alignment) | (wrap ? Qt::TextWordWrap : 0), text);
  const QRect shown = laid.intersected(box);
  return {owner, text, QRect(owner->mapTo(owner->window(), shown.topLeft()), shown.size()), box.contains(laid),
          QFontInfo(owner->font()).pixelSize()};
}

inline std::optional<DrawnText> TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
    if (label->wordWrap() || label->text().contains(QLatin1Char('\n')))
      return LayLines(label, label->text(), label->contentsRect(), label->alignment(), label->wordWrap());
    return LayText(label, label->text(), label->contentsRect(), label->alignment());
  }
  if (auto* bar = qobject_cast<QProgressBar*>(widget); bar && bar->isTextVisible()) {
    return DrawnText{bar, bar->text(), RectInWindow(bar), true, QFontInfo(bar->font()).pixelSize()};
  }
  if (auto* box = qobject_cast<QGroupBox*>(widget); box && !box->title().isEmpty()) {
    const QRect label = FramePart(box, QStyle::SC_GroupBoxLabel);
    return LayText(box, box->title(), label, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QPushButton*>(button)) {
      const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      return LayText(button, button->text(), contents, Qt::AlignCenter);
    }
    const auto element = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                              : QStyle::SE_CheckBoxContents;
    const QRect contents = button->style()->subElementRect(element, &option, button);
    return LayText(button, button->text(), contents, Qt::AlignLeft | Qt::AlignVCenter);
  }
  return std::nullopt;
}

// The pictures count as controls: most carry a caption or a symbol.
inline bool IsControl(QWidget* widget) {
  auto* label = qobject_cast<QLabel*>(widget);
  return (label && !label->pixmap().isNull()) || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
         qobject_cast<QComboBox*>(widget) || qobject_cast<QProgressBar*>(widget) ||
         qobject_cast<QTableView*>(widget) || widget->focusPolicy() != Qt::NoFocus;
}

// What of a control is drawn: a radio button's or check box's indicator and text, else all of it.
inline QRect DrawnPart(QWidget* control) {
  auto* button = qobject_cast<QAbstractButton*>(control);
  const bool radio = qobject_cast<QRadioButton*>(control) != nullptr;
  if (!button || (!radio && !qobject_cast<QCheckBox*>(control))) return RectInWindow(control);
  QStyleOptionButton option;
  option.initFrom(button);
  const QRect indicator = button->style()
                              ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                               &option, button)
                              .translated(RectInWindow(button).topLeft());
  const std::optional<DrawnText> text = TextOf(button);
  return text ? indicator.united(text->rect) : indicator;
}

// A control inside a titled frame is drawn inside the frame's contents, clear of its title and
// line (the style puts the line below the title, as low as the frame's font needs).
inline std::optional<std::string> OnFrameTitle(QWidget* window, QWidget* control) {
  const QRect drawn = DrawnPart(control);
  for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
    if (!box->isVisibleTo(window) || box->window() != window || box->title().isEmpty()) continue;
    const QRect outer = RectInWindow(box);
    const QRect inner = FramePart(box, QStyle::SC_GroupBoxContents).translated(outer.topLeft());
    if (drawn.intersects(outer) && !inner.contains(drawn)) {
      return std::string("on a frame's title or line: ") + control->metaObject()->className() + " " +
             control->objectName().toStdString() + " (drawn from " + std::to_string(drawn.top()) + ") / " +
             box->title().toStdString() + " (contents from " + std::to_string(inner.top()) + ")";
    }
  }
  return std::nullopt;
}

// The top row a table shows starts at or below the header's lower edge, not half under it.
inline std::optional<std::string> RowUnderHeader(QTableView* table) {
  const int row = table->rowAt(0);
  if (row < 0 || table->rowViewportPosition(row) >= 0) return std::nullopt;
  return "row under the header: row " + std::to_string(row) + " of " + table->metaObject()->className() + " " +
         table->objectName().toStdString() + ", " +
         std::to_string(-table->rowViewportPosition(row)) + " of its " + std::to_string(table->rowHeight(row)) +
         " px hidden";
}

// Every fault of the window's visible texts, one line each.
inline std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<DrawnText> texts;
  std::vector<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window) || widget->window() != window) continue;
    // The parts of compound controls (a combo box's edit field, a table's viewport) are the
    // compound control's own business.
    QWidget* parent = widget->parentWidget();
    const bool part = parent != window && !qobject_cast<QGroupBox*>(parent);
    if (part) continue;
    if (auto text = TextOf(widget)) texts.push_back(*text);
    if (IsControl(widget) && !qobject_cast<QGroupBox*>(widget)) controls.push_back(widget);
  }
  std::vector<std::string> faults;
  for (QWidget* control : controls) {
    if (auto fault = OnFrameTitle(window, control)) faults.push_back(*fault);
    if (auto* table = qobject_cast<QTableView*>(control)) {
      if (auto fault = RowUnderHeader(table)) faults.push_back(*fault);
    }
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const DrawnText& t = texts[i];
    if (!t.fits) faults.push_back("cut: " + Describe(t));
    if (t.pixels < kSmallestTextPixels) faults.push_back("too small: " + Describe(t));
    // A text that touches another text or control reads as run into it: one pixel stays clear.
    const QRect clearance = t.rect.adjusted(-1, -1, 1, 1);
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (clearance.intersects(texts[j].rect)) faults.push_back("overlap: " + Describe(t) + " / " + Describe(texts[j]));
    }
    for (QWidget* control : controls) {
      if (control == t.owner || control->isAncestorOf(t.owner) || t.owner->isAncestorOf(control)) continue;
      if (clearance.intersects(RectInWindow(control))) {
        faults.push_back("over a control: " + Describe(t) + " / " + control->metaObject()->className() + " " +
                         control->objectName().toStdString());
      }
    }
    // A text inside a titled frame keeps clear of the frame's title and line.
    for (const DrawnText& frame : texts) {
      auto* box = qobject_cast<QGroupBox*>(frame.owner);
      if (!box || box == t.owner || !t.owner->isVisibleTo(window)) continue;
      const QRect outer = RectInWindow(box);
      const QRect inner = FramePart(box, QStyle::SC_GroupBoxContents).translated(outer.topLeft());
      if (t.rect.intersects(outer) && !inner.contains(clearance)) {
        faults.push_back("on a frame: " + Describe(t) + " / " + box->title().toStdString());
      }
    }
  }
  // The push buttons of one row (same top) speak in one font.
  std::map<int, std::vector<QPushButton*>> rows;
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->isVisibleTo(window) && !button->text().isEmpty()) rows[RectInWindow(button).top()].push_back(button);
  }
  for (const auto& [top, row] : rows) {
    for (QPushButton* button : row) {
      if (button->font() != row.front()->font()) {
        faults.push_back("row of " + row.front()->text().toStdString() + ": " + button->text().toStdString() +
                         " in another font");
      }
    }
  }
  return faults;
}

// The font a Japanese desktop gives every window that sets none of its own ("Sans Serif",
// 9 points, resolved to the Japanese font), while the tests' locale resolves it to a Latin
// font whose lines are lower. Empty where the Japanese font is not installed.
inline std::optional<QFont> JapaneseDesktopFont() {
  if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK JP"))) return std::nullopt;
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPointSize(9);
  return font;
}

// The application's font for the lifetime of the object (windows made meanwhile take it).
class ScopedApplicationFont {
 public:
  explicit ScopedApplicationFont(const std::optional<QFont>& font) : previous_(QApplication::font()) {
    if (font) QApplication::setFont(*font);
  }
  ~ScopedApplicationFont() { QApplication::setFont(previous_); }
  ScopedApplicationFont(const ScopedApplicationFont&) = delete;
  ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

 private:
  QFont previous_;
};

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

inline bool HasJapanese(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30ff) || (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff01 && u <= 0xff5e);
  });
}

// Every text a window shows in its controls, its tooltips and its list's header.
inline std::vector<QString> ShownTexts(QWidget* window) {
  std::vector<QString> texts;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    if (auto text = TextOf(widget)) texts.push_back(text->text);
    if (!widget->toolTip().isEmpty()) texts.push_back(widget->toolTip());
    if (auto* table = qobject_cast<QTableView*>(widget)) {
      for (int column = 0; column < table->model()->columnCount(); ++column) {
        texts.push_back(table->model()->headerData(column, Qt::Horizontal).toString());
      }
    }
  }
  return texts;
}

}  // namespace orvane::testing
