// One repaint of the spectrum chart with two curves (the shown sample and the comparison
// sample, 512 joined points each) into an off-screen image of the window's client size.
// Goal: at most 5 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "ui/qpainter_canvas.h"
#include "ui/spectrum_graph.h"

namespace {

struct Spectrum {
  std::vector<float> wavelength;
  std::vector<float> reflectance;
};

// A joined VIS+NIR spectrum: 512 points from 320 to 1090 nm.
Spectrum MakeSpectrum(double phase) {
  Spectrum s;
  for (int i = 0; i < 512; ++i) {
    const double w = 320.0 + i * (770.0 / 511.0);
    s.wavelength.push_back(static_cast<float>(w));
    s.reflectance.push_back(static_cast<float>(0.5 + 0.4 * std::sin(w / 60.0 + phase)));
  }
  return s;
}

void BM_RepaintChartTwoCurves(benchmark::State& state) {
  const Spectrum current = MakeSpectrum(0.0);
  const Spectrum compare = MakeSpectrum(1.3);
  orvane::GraphInput input;
  input.current = {current.wavelength, current.reflectance};
  input.compare = {compare.wavelength, compare.reflectance};
  input.showCompare = true;
  QImage image(940, 647, QImage::Format_RGB32);  // the main window's client size
  for (auto _ : state) {
    orvane::RenderSpectrumGraph(image, input);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RepaintChartTwoCurves)->Unit(benchmark::kMillisecond);

void BM_ChartGeometryZoomed(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvane::ComputeGraphAxes({1.4, 0.0, 550, 500}));
  }
}
BENCHMARK(BM_ChartGeometryZoomed)->Unit(benchmark::kMicrosecond);

}  // namespace
