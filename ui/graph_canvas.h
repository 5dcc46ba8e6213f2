// The few drawing operations the spectrum graph needs, free of any GUI toolkit, so the graph
// can be drawn on any surface and tests can record what is drawn.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane {

struct CanvasPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

// Right and bottom are exclusive, as in a window rectangle.
struct CanvasRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const CanvasRect&) const = default;
};

struct CanvasColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const CanvasColour&) const = default;
};

struct CanvasPen {
  CanvasColour colour;
  int width = 1;
  bool operator==(const CanvasPen&) const = default;
};

// Text is always one line, vertically centred in its rectangle; horizontally centred,
// right-aligned or left-aligned.
enum class TextAlign { Centre, Right, Left };

class GraphCanvas {
 public:
  virtual ~GraphCanvas() = default;
  virtual void FillRect(const CanvasRect& rect, CanvasColour colour) = 0;
  virtual void SetPen(const CanvasPen& pen) = 0;
  virtual void Line(CanvasPoint from, CanvasPoint to) = 0;
  virtual void Polyline(const std::vector<CanvasPoint>& points) = 0;
  virtual void SelectFont(double pointSize) = 0;
  virtual void Text(const CanvasRect& rect, std::string_view utf8, TextAlign align) = 0;
  // Restricts all following drawing to rect until ClearClip.
  virtual void SetClip(const CanvasRect& rect) = 0;
  virtual void ClearClip() = 0;
};

}  // namespace orvane
