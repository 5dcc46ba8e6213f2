/*
 * Finds a font in which a whole group of texts fits, by first cutting the size one pixel at a time
 * and then narrowing the letters.
 */
#include "ui/caption_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

namespace orvane {
namespace {

bool AllFit(const QFont& font, const std::vector<std::pair<QString, int>>& textsAndWidths) {
  const QFontMetrics metrics(font);
  return std::all_of(textsAndWidths.begin(), textsAndWidths.end(),
                     [&](const auto& text) { return metrics.horizontalAdvance(text.first) <= text.second; });
}

}  // namespace

QFont FontFittingWidths(const QFont& base, const std::vector<std::pair<QString, int>>& textsAndWidths) {
  QFont font = base;
  for (int pixels = QFontInfo(base).pixelSize(); pixels > kSmallestTextPixels && !AllFit(font, textsAndWidths);) {
    font.setPixelSize(--pixels);
  }
  // Narrowing starts only if the smallest size is still too wide, and goes from 95 % to 60 % in
  // steps of 5.
  for (int stretch = 95; stretch >= kNarrowestStretch && !AllFit(font, textsAndWidths); stretch -= 5) {
    font.setStretch(stretch);
  }
  return font;
}

}  // namespace orvane
