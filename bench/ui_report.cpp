// The PDF report of 100 samples (a page each: texts, the chart with the comparison curve,
// colour values, patch and differences), written to a file with the final rename.
// Goal: at most 5 s.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <filesystem>
#include <vector>

#include "ui/report_writer.h"

namespace {

orvane::SampleRecord MakeSample(int index) {
  orvane::SampleRecord s;
  s.name = "試料" + std::to_string(index);
  s.dateTime = "2026/12/14 10:00:00";
  s.temperature = 23.5f;
  s.humidity = 45.0f;
  for (int i = 0; i < 390; ++i) {
    const double w = 320.0 + i * (770.0 / 389.0);
    s.joinedWavelength.push_back(static_cast<float>(w));
    s.joinedReflectance.push_back(static_cast<float>(0.5 + 0.4 * std::sin(w / 60.0 + index)));
  }
  s.lStar = 50.0f + index % 10, s.aStar = 2.0f, s.bStar = -3.0f;
  s.red = 120, s.green = 130, s.blue = 140;
  return s;
}

void BM_PdfReport100Samples(benchmark::State& state) {
  std::vector<orvane::SampleRecord> samples;
  for (int i = 0; i < 100; ++i) samples.push_back(MakeSample(i));
  const orvane::SampleRecord compare = MakeSample(1000);
  orvane::ReportInput input;
  for (const auto& s : samples) input.samples.push_back(&s);
  input.compare = &compare;
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "orvane_bench_report.pdf";
  for (auto _ : state) {
    if (orvane::WriteSampleReport(input, out) != 0) state.SkipWithError("report not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
  std::filesystem::remove(out);
}
BENCHMARK(BM_PdfReport100Samples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need it
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
