// The one rule for texts in fixed-size controls and pictures: a text that does not fit at its
// font's size is drawn smaller, but never below the smallest readable size; below that its
// letters are narrowed instead. Texts that belong together (a row of buttons) share one font.
#pragma once

#include <QFont>
#include <QString>
#include <utility>
#include <vector>

namespace orvane {

constexpr int kSmallestTextPixels = 11;
// Letters are narrowed at most to this percentage of their width.
constexpr int kNarrowestStretch = 60;

// base (a pixel-sized font) made smaller, then narrower, until every text fits its width in
// pixels; the narrowest font when even that is too wide.
QFont FontFittingWidths(const QFont& base, const std::vector<std::pair<QString, int>>& textsAndWidths);

}  // namespace orvane
