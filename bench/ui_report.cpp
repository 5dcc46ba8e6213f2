// The PDF report of 100 samples (a page each: texts, the chart with the comparison curve,
// colour values, patch and differences), written to a file with the final rename; the
// quality-control report of 100 evaluations (first page with statistics, trend, a*b* plot and
// table, then a page each with the sample's chart and colour values above its evaluation).
// Goal: at most 5 s each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/text_io.h"
#include "quality/evaluation.h"
#include "tests/quality/quality_fixture.h"
#include "ui/qc_report_writer.h"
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

void BM_QcReport100Samples(benchmark::State& state) {
  using namespace orvane;
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg10}};
  t.dL = ComponentRange{-1, 1};
  t.metamerismLimit = 0.5;
  const Standard standard = testing::SpectrumStandard("Red", testing::BumpSpectrum(0.2, 0.4, 560), t);
  QcReportInput input;
  input.standard = &standard;
  for (int i = 0; i < 100; ++i) {
    EvaluationRecord r;
    r.sampleName = "試料" + std::to_string(i);
    r.sampleFile = "20261214100000_" + r.sampleName + ".csv";
    r.time = FormatC("2026/12/14 10:%02d:00", i % 60);
    r.result = EvaluateSpectrum(standard.colour, t, testing::BumpSpectrum(0.2, 0.4, 558 + i * 0.1));
    input.evaluations.push_back(r);
    input.samples.push_back(std::make_shared<SampleRecord>(MakeSample(i)));
  }
  input.statistics.count = 100;
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "orvane_bench_qc_report.pdf";
  for (auto _ : state) {
    if (WriteQcReport(input, out) != 0) state.SkipWithError("report not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
  std::filesystem::remove(out);
}
BENCHMARK(BM_QcReport100Samples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
