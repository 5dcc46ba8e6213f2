// The graph canvas that records every drawing operation, for the tests of what charts draw.
#pragma once

#include <string>
#include <vector>

#include "ui/graph_canvas.h"

namespace orvane::testing {

// Records every drawing operation in order.
class RecordingCanvas : public GraphCanvas {
 public:
  struct Op {
    std::string kind;  // fill, pen, line, polyline, font, text, clip, noclip
    CanvasPen pen;
    std::vector<CanvasPoint> points;
    CanvasRect rect;
    std::string text;
    TextAlign align = TextAlign::Centre;
    CanvasColour colour;  // of a fill
  };
  void FillRect(const CanvasRect& rect, CanvasColour colour) override {
    Op& op = Add("fill");
    op.rect = rect;
    op.colour = colour;
  }
  void SetPen(const CanvasPen& pen) override { Add("pen").pen = pen; }
  void Line(CanvasPoint from, CanvasPoint to) override { Add("line").points = {from, to}; }
  void Polyline(const std::vector<CanvasPoint>& points) override { Add("polyline").points = points; }
  void SelectFont(double) override { Add("font"); }
  void Text(const CanvasRect& rect, std::string_view text, TextAlign align) override {
    Op& op = Add("text");
    op.rect = rect;
    op.text = text;
    op.align = align;
  }
  void SetClip(const CanvasRect& rect) override { Add("clip").rect = rect; }
  void ClearClip() override { Add("noclip"); }

  std::vector<Op> ops;

  // Lines drawn with the given pen (the pen in force when each line was drawn).
  std::vector<std::vector<CanvasPoint>> LinesWith(const CanvasPen& wanted, const char* kind) const {
    std::vector<std::vector<CanvasPoint>> lines;
    CanvasPen pen;
    for (const Op& op : ops) {
      if (op.kind == "pen") pen = op.pen;
      if (op.kind == kind && pen == wanted) lines.push_back(op.points);
    }
    return lines;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Op& op : ops) {
      if (op.kind == "text") texts.push_back(op.text);
    }
    return texts;
  }

 private:
  Op& Add(const char* kind) {
    ops.push_back({});
    ops.back().kind = kind;
    return ops.back();
  }
};

}  // namespace orvane::testing
