// The spectrum chart: ticks, labels and grid for the ranges an operator can choose, which part
// of a curve is drawn, and that the QPainter canvas puts the curves where the geometry says.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <optional>
#include <variant>

#include "ui/qpainter_canvas.h"
#include "ui/spectrum_graph.h"
#include "tests/ui/recording_canvas.h"

namespace orvane {
namespace {

using testing::RecordingCanvas;


std::vector<std::string> LabelTexts(const std::vector<GraphLabel>& labels) {
  std::vector<std::string> texts;
  for (const GraphLabel& label : labels) texts.push_back(label.text);
  return texts;
}

int TickLengthAt(const GraphAxes& axes, int x) {
  for (const GraphTick& tick : axes.ticks) {
    if (tick.x == x) return tick.length;
  }
  return -1;
}

struct RangeCase {
  const char* name;
  GraphRange range;
  int step;
  size_t tickCount;
  std::vector<std::string> horizontalLabels;
  size_t verticalLabels;
  size_t gridLines;
};

TEST(SpectrumGraphTest, AxesForTheRangesAnOperatorChooses) {
  const RangeCase cases[] = {
      {"default", {1.0, 0.0, 1100, 300}, 10, 81,
       {"300", "400", "500", "600", "700", "800", "900", "1000", "1100"}, 11, 9},
      {"500-550 nm: every nm", {1.0, 0.0, 550, 500}, 1, 51,
       {"500", "505", "510", "515", "520", "525", "530", "535", "540", "545", "550"}, 11, 9},
      {"300-500 nm: labels every 50", {1.0, 0.0, 500, 300}, 10, 21,
       {"300", "350", "400", "450", "500"}, 11, 9},
      {"386-500 nm: 114 nm, step 10", {1.0, 0.0, 500, 386}, 10, 12,
       {"386", "500"}, 11, 9},  // ticks at 386, 396, ...: none of them labelled
      {"400-485 nm: 85 nm, still every nm", {1.0, 0.0, 485, 400}, 1, 86,
       {"400", "405", "410", "415", "420", "425", "430", "435", "440", "445", "450", "455", "460",
        "465", "470", "475", "480", "485"},
       11, 9},
      {"vertical 0.0-1.4", {1.4, 0.0, 1100, 300}, 10, 81,
       {"300", "400", "500", "600", "700", "800", "900", "1000", "1100"}, 15, 13},
      {"vertical inside one tenth", {0.05, 0.0, 1100, 300}, 10, 81,
       {"300", "400", "500", "600", "700", "800", "900", "1000", "1100"}, 0, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GraphAxes axes = ComputeGraphAxes(c.range);
    ASSERT_TRUE(axes.drawable);
    EXPECT_EQ(axes.step, c.step);
    EXPECT_EQ(axes.ticks.size(), c.tickCount);
    EXPECT_EQ(LabelTexts(axes.horizontalLabels), c.horizontalLabels);
    EXPECT_EQ(axes.verticalLabels.size(), c.verticalLabels);
    EXPECT_EQ(axes.gridY.size(), c.gridLines);
  }
}

TEST(SpectrumGraphTest, TickLengthsAndLabelPositions) {
  const GraphAxes fine = ComputeGraphAxes({1.0, 0.0, 550, 500});  // 12 pixels per nm
  EXPECT_EQ(TickLengthAt(fine, 40), 12);        // 500
  EXPECT_EQ(TickLengthAt(fine, 52), 5);         // 501
  EXPECT_EQ(TickLengthAt(fine, 100), 10);       // 505
  EXPECT_EQ(TickLengthAt(fine, 160), 12);       // 510
  EXPECT_EQ(fine.horizontalLabels[1].box, (CanvasRect{85, 430, 115, 440}));  // 505 centred on x 100

  const GraphAxes wide = ComputeGraphAxes({1.0, 0.0, 1100, 300});
  EXPECT_EQ(TickLengthAt(wide, 48), 5);    // 310
  EXPECT_EQ(TickLengthAt(wide, 78), 10);   // 350
  EXPECT_EQ(TickLengthAt(wide, 115), 12);  // 400
  EXPECT_EQ(wide.horizontalLabels.front().box, (CanvasRect{25, 430, 55, 440}));
  EXPECT_EQ(wide.horizontalLabels.back().box, (CanvasRect{625, 430, 655, 440}));
  EXPECT_EQ(wide.unitLabel.text, "(nm)");
  EXPECT_EQ(wide.unitLabel.box, (CanvasRect{590, 445, 650, 455}));

  // Vertical labels from the bottom up, each in a box from its grid line down to +10.
  ASSERT_EQ(wide.verticalLabels.size(), 11u);
  EXPECT_EQ(wide.verticalLabels[0].text, "0.0");
  EXPECT_EQ(wide.verticalLabels[0].box, (CanvasRect{0, 420, 35, 430}));
  EXPECT_EQ(wide.verticalLabels[10].text, "1.0");
  EXPECT_EQ(wide.verticalLabels[10].box, (CanvasRect{0, 120, 35, 130}));
  EXPECT_EQ(wide.gridY.front(), 390);
  EXPECT_EQ(wide.gridY.back(), 150);
}

TEST(SpectrumGraphTest, NegativeAndOffsetVerticalRanges) {
  const GraphAxes axes = ComputeGraphAxes({0.5, -0.25, 1100, 300});
  // Integer parts: 5 - (-2) = 7 steps, labels counted from the minimum in tenths.
  EXPECT_EQ(axes.tenths, 7);
  EXPECT_EQ(axes.verticalLabels.front().text, "-0.2");  // "%0.1f" of -0.25
  EXPECT_EQ(axes.verticalLabels.size(), 8u);
  EXPECT_EQ(axes.gridY.size(), 6u);
}

TEST(SpectrumGraphTest, DrawsInTheOrderOfTheChartAndClipsTicksAndCurves) {
  RecordingCanvas canvas;
  DrawSpectrumGraph(canvas, {});
  ASSERT_FALSE(canvas.ops.empty());
  EXPECT_EQ(canvas.ops.front().kind, "fill");
  EXPECT_EQ(canvas.ops.front().rect, kPlotRect);
  EXPECT_EQ(canvas.LinesWith(kGridPen, "line").size(), 9u);
  // Frame (4 lines) drawn before the clip, ticks (81) after it.
  auto clip = std::find_if(canvas.ops.begin(), canvas.ops.end(), [](auto& op) { return op.kind == "clip"; });
  ASSERT_NE(clip, canvas.ops.end());
  EXPECT_EQ(clip->rect, kPlotRect);
  const auto lineCount = [](auto from, auto to) {
    return std::count_if(from, to, [](auto& op) { return op.kind == "line"; });
  };
  EXPECT_EQ(lineCount(canvas.ops.begin(), clip), 9 + 4);
  EXPECT_EQ(lineCount(clip, canvas.ops.end()), 81);
  EXPECT_EQ(canvas.ops.back().kind, "noclip");
  EXPECT_TRUE(canvas.LinesWith(kCurvePen, "polyline").empty());  // no sample: axes only

  const std::vector<std::string> texts = canvas.Texts();
  EXPECT_EQ(texts.size(), 9u + 1 + 11);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "(nm)"), texts.end());
}

TEST(SpectrumGraphTest, DrawnPartOfACurve) {
  // A flat spectrum at reflectance 0.5 from 320 to 1100 nm every 10 nm.
  std::vector<float> wavelength, reflectance;
  for (int w = 320; w <= 1100; w += 10) {
    wavelength.push_back(static_cast<float>(w));
    reflectance.push_back(0.5f);
  }
  const GraphCurve curve{wavelength, reflectance};

  // Starting right of the range's left edge: from the first point on.
  std::vector<CanvasPoint> all = MapCurve({1.0, 0.0, 1100, 300}, curve);
  ASSERT_EQ(all.size(), wavelength.size());
  EXPECT_EQ(all.front(), (CanvasPoint{55, 270}));
  EXPECT_EQ(all.back(), (CanvasPoint{640, 270}));

  // Zoomed in: from the last point below 500 (490) to the first above 550 (560).
  std::vector<CanvasPoint> zoomed = MapCurve({1.0, 0.0, 550, 500}, curve);
  ASSERT_EQ(zoomed.size(), 8u);
  EXPECT_EQ(zoomed.front().x, -79);  // -79.5: add 0.5 and truncate toward zero
  EXPECT_EQ(zoomed.back().x, 640 + 120);

  // A range left of all points: the first point only; right of all: the last point only.
  EXPECT_EQ(MapCurve({1.0, 0.0, 310, 300}, curve).size(), 1u);
  EXPECT_EQ(MapCurve({1.0, 0.0, 1300, 1200}, curve).size(), 1u);

  // Different lengths of the two lists: only the pairs.
  EXPECT_EQ(MapCurve({1.0, 0.0, 1100, 300}, {wavelength, std::span(reflectance).first(3)}).size(), 3u);
  EXPECT_TRUE(MapCurve({1.0, 0.0, 1100, 300}, {}).empty());
}

TEST(SpectrumGraphTest, ComparisonCurveOnlyWhenShownAndLoaded) {
  const std::vector<float> wavelength{400, 500, 600};
  const std::vector<float> current{0.2f, 0.4f, 0.6f};
  const std::vector<float> compare{0.3f, 0.3f, 0.3f};
  struct Case {
    bool show;
    bool loaded;
    size_t red;
  };
  for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    RecordingCanvas canvas;
    GraphInput input;
    input.current = {wavelength, current};
    if (c.loaded) input.compare = {wavelength, compare};
    input.showCompare = c.show;
    DrawSpectrumGraph(canvas, input);
    EXPECT_EQ(canvas.LinesWith(kCurvePen, "polyline").size(), 1u);
    EXPECT_EQ(canvas.LinesWith(kComparePen, "polyline").size(), c.red);
  }
}

TEST(SpectrumGraphTest, CustomReflectanceReplacesTheRecordsOwn) {
  SampleRecord record;
  record.joinedWavelength = {400, 500};
  record.joinedReflectance = {0.1f, 0.2f};
  const std::vector<float> custom{0.9f, 0.8f};
  EXPECT_EQ(CurveOf(record).reflectance[1], 0.2f);
  EXPECT_EQ(CurveOf(record, &custom).reflectance[1], 0.8f);
  EXPECT_EQ(CurveOf(record, &custom).wavelength.size(), 2u);
}

// The chart's curve against the custom reference: the joined spectrum computed with its white
// and dark, or the stored one when the record's joined spectrum has another length.
TEST(SpectrumGraphTest, ShownCurveIsComputedAgainstTheCustomReferenceWhenOneIsGiven) {
  SampleRecord record;
  record.visJoinIndex = 1;  // VIS pixels 0 and 1, NIR pixels 254 and 255: four points
  record.nirJoinIndex = 254;
  for (int i = 0; i < PixelCount; ++i) {
    record.vis.wavelength[i] = 320.0f + 2.0f * i;
    record.nir.wavelength[i] = 590.0f + 2.0f * i;
    record.vis.signal[i] = record.nir.signal[i] = 1100;
  }
  CustomReference reference;
  reference.visWhite.fill(2100);
  reference.nirWhite.fill(2100);
  reference.visDark.fill(100);
  reference.nirDark.fill(100);
  struct Case {
    size_t storedPoints;
    bool withReference;
    float firstReflectance;
  };
  for (const Case& c : {Case{4, false, 0.25f}, Case{4, true, 0.5f}, Case{3, true, 0.25f}}) {
    record.joinedWavelength.assign(c.storedPoints, 500.0f);
    record.joinedReflectance.assign(c.storedPoints, 0.25f);
    std::vector<float> storage;
    const GraphCurve curve = ShownCurveOf(record, c.withReference ? &reference : nullptr, storage);
    ASSERT_EQ(curve.reflectance.size(), c.storedPoints);
    EXPECT_EQ(curve.wavelength.data(), record.joinedWavelength.data());  // the record's own axis
    EXPECT_FLOAT_EQ(curve.reflectance[0], c.firstReflectance) << c.storedPoints << c.withReference;
  }
}

TEST(SpectrumGraphTest, UnusableRangesDrawOnlyTheFrame) {
  const GraphRange ranges[] = {{1.0, 0.0, 500, 500}, {1.0, 1.0, 1100, 300}, {1.0, 0.0, 300, 1100}};
  for (const GraphRange& range : ranges) {
    RecordingCanvas canvas;
    DrawSpectrumGraph(canvas, {range, {}, {}, false});
    EXPECT_EQ(canvas.Texts().size(), 0u);
    EXPECT_EQ(canvas.LinesWith(kFramePen, "line").size(), 4u);
  }
  // An absurdly wide range typed into the combos draws without taking forever.
  const GraphAxes huge = ComputeGraphAxes({1.0, 0.0, 2000000000.0, -2000000000.0});
  EXPECT_TRUE(huge.drawable);
  EXPECT_LE(huge.ticks.size(), 100000u);
  EXPECT_TRUE(ComputeGraphAxes({1.0e12, 0.0, 1100, 300}).verticalLabels.empty());
}

QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// A two-pixel line covers its own row and one beside it.
bool LineColourNear(const QImage& image, int x, int y, QColor colour) {
  return PixelAt(image, x, y) == colour || PixelAt(image, x, y + 1) == colour ||
         PixelAt(image, x, y - 1) == colour;
}

TEST(SpectrumGraphTest, PainterCanvasDrawsCurvesInsideThePlotOnly) {
  // Curves at 0.5 and 0.8 running from 250 nm (left of the plot) to 1100 nm.
  const std::vector<float> wavelength{250, 700, 1100};
  const std::vector<float> current{0.5f, 0.5f, 0.5f};
  const std::vector<float> compare{0.8f, 0.8f, 0.8f};
  GraphInput input;
  input.current = {wavelength, current};
  input.compare = {wavelength, compare};
  input.showCompare = true;
  QImage image(700, 470, QImage::Format_RGB32);
  RenderSpectrumGraph(image, input);

  EXPECT_TRUE(LineColourNear(image, 340, 270, QColor(79, 129, 189)));  // y = 420 - 0.5 * 300
  EXPECT_TRUE(LineColourNear(image, 340, 180, QColor(255, 0, 0)));     // y = 420 - 0.8 * 300
  EXPECT_EQ(PixelAt(image, 20, 270), QColor(Qt::white));      // left of the plot: clipped
  EXPECT_EQ(PixelAt(image, 340, 120), QColor(Qt::black));     // top frame
  EXPECT_EQ(PixelAt(image, 115, 415), QColor(Qt::black));     // long tick at 400 nm
}

// A QPainter canvas that keeps the line box of every text it draws, clipped as drawn.
class TextBoxCanvas : public QPainterCanvas {
 public:
  using QPainterCanvas::QPainterCanvas;
  void Text(const CanvasRect& rect, std::string_view utf8, TextAlign align) override {
    QRectF box = TextBounds(rect, utf8, align);
    if (clip_) box &= QRectF(clip_->left, clip_->top, clip_->right - clip_->left, clip_->bottom - clip_->top);
    boxes.push_back({std::string(utf8), box});
    QPainterCanvas::Text(rect, utf8, align);
  }
  void SetClip(const CanvasRect& rect) override {
    clip_ = rect;
    QPainterCanvas::SetClip(rect);
  }
  void ClearClip() override {
    clip_.reset();
    QPainterCanvas::ClearClip();
  }
  std::vector<std::pair<std::string, QRectF>> boxes;

 private:
  std::optional<CanvasRect> clip_;
};

// A chart drawn on its own, on devices of the window's, an SVG's and the report's resolution:
// no two texts overlap, each lies inside the chart's area, and the legend names both curves.
TEST(SpectrumGraphTest, OnItsOwnTheTextsAreClearOfEachOtherAndInsideTheChart) {
  const std::vector<float> wavelength{320, 700, 1090};
  const std::vector<float> reflectance{0.2f, 0.5f, 0.6f};
  const struct {
    const char* name;
    GraphRange range;
  } ranges[] = {
      {"default", {1.0, 0.0, 1100, 300}},
      {"500-550 nm: labels every 5 nm", {1.0, 0.0, 550, 500}},
      {"vertical 0.0-3.0: thirty tenths", {3.0, 0.0, 1100, 300}},
      {"vertical -0.5-1.4", {1.4, -0.5, 1100, 300}},
      {"0-20000 nm: five-digit labels every 1000", {1.0, 0.0, 20000, 0}},
      {"9000-10900 nm", {1.0, 0.0, 10900, 9000}},
  };
  const QRectF area(kStandaloneChartArea.left, kStandaloneChartArea.top,
                    kStandaloneChartArea.right - kStandaloneChartArea.left,
                    kStandaloneChartArea.bottom - kStandaloneChartArea.top);
  for (int dpi : {96, 72, 150}) {
    for (const auto& c : ranges) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
      GraphInput input;
      input.range = c.range;
      input.current = {wavelength, reflectance, "Sample12"};
      input.compare = {wavelength, reflectance, "標準試料"};
      input.showCompare = true;
      input.placement = GraphPlacement::Standalone;
      QImage image(700, 500, QImage::Format_RGB32);
      image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
      image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
      image.fill(Qt::white);
      QPainter painter(&image);
      TextBoxCanvas canvas(painter);
      DrawSpectrumGraph(canvas, input);
      const auto& boxes = canvas.boxes;
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(area.contains(boxes[i].second)) << boxes[i].first;
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second)) << boxes[i].first << " and " << boxes[j].first;
      }
      std::vector<std::string> texts;
      for (const auto& [text, box] : boxes) texts.push_back(text);
      EXPECT_NE(std::find(texts.begin(), texts.end(), "試料: Sample12"), texts.end());
      EXPECT_NE(std::find(texts.begin(), texts.end(), "比較先: 標準試料"), texts.end());
      EXPECT_GE(texts.size(), 2u + 2 + 3 + 1);  // legend, edge labels, vertical labels, unit
    }
  }
}

TEST(SpectrumGraphTest, TheLegendShowsOnlyTheCurvesDrawnAndTheWindowHasNone) {
  const std::vector<float> wavelength{320, 1090};
  const std::vector<float> reflectance{0.2f, 0.6f};
  GraphInput input;
  input.current = {wavelength, reflectance, "Leaf"};
  input.compare = {wavelength, reflectance, "Standard"};
  EXPECT_TRUE(ComputeGraphLegend(input).empty());  // in the window
  input.placement = GraphPlacement::Standalone;
  std::vector<GraphLegendEntry> legend = ComputeGraphLegend(input);
  ASSERT_EQ(legend.size(), 1u);  // the comparison is not shown
  EXPECT_EQ(legend[0].label.text, "試料: Leaf");
  EXPECT_EQ(legend[0].pen, kCurvePen);
  input.showCompare = true;
  legend = ComputeGraphLegend(input);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[1].label.text, "比較先: Standard");
  EXPECT_EQ(legend[1].pen, kComparePen);
  input.current = {};
  EXPECT_EQ(ComputeGraphLegend(input).size(), 1u);  // no sample shown: the comparison alone
}

}  // namespace
}  // namespace orvane
