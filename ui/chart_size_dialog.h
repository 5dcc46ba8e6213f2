// The size, in pixels, a chart is saved at: two spin boxes, from the last size chosen.
#pragma once

#include <optional>
#include <utility>

class QWidget;

namespace orvane {

// Width and height, or nullopt for Cancel.
std::optional<std::pair<int, int>> RunChartSizeDialog(QWidget* parent);

}  // namespace orvane
