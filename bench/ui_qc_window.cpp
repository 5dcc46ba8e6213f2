// The quality-control window opening a standard with 100,000 recorded evaluations: from the
// choice of the standard until its batch table, statistics, trend chart and a*b* plot are
// drawn (the window rendered once off-screen), on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QListWidget>

#include "core/session.h"
#include "foundation/text_io.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"
#include "ui/qc_window.h"

namespace orvane {
namespace {

constexpr int kEvaluations = 100000;

struct Unanswered : WindowDialogs {
  bool ChooseConnection(AppContext&, QWidget*) override { return false; }
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions&) override { return std::nullopt; }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions&) override { return std::nullopt; }
  void OpenFolder(const std::filesystem::path&) override {}
  void ShowError(const std::string&, const std::string&) override { std::abort(); }
};
struct DroppedQueue : OwnerQueue {
  void Post(std::function<void()>) override {}
};
struct StillView : SessionView {
  void ArmTimer(SessionTimer, std::chrono::milliseconds) override {}
  void StopTimer(SessionTimer) override {}
};

// A program folder whose database holds a standard of three conditions with 100,000
// evaluations spread over a year and over the three verdicts.
void FillDatabase(const std::filesystem::path& folder) {
  std::unique_ptr<QcDatabase> db;
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg10}};
  t.metamerismLimit = 0.5;
  const Standard standard = testing::SpectrumStandard("S", testing::BumpSpectrum(0.2, 0.4, 560), t);
  if (!QcDatabase::Open(QcDatabasePath(folder), db).ok() || !db->AddStandard(standard).ok()) std::abort();
  std::vector<EvaluationRecord> shapes;
  for (int k = 0; k < 16; ++k) {
    EvaluationRecord r;
    r.standardName = "S";
    r.standardColour = standard.colour;
    r.tolerance = t;
    r.result = EvaluateSpectrum(standard.colour, t, testing::BumpSpectrum(0.2, 0.4 + k * 0.004, 560 + k * 0.3));
    shapes.push_back(r);
  }
  std::vector<EvaluationRecord> records;
  for (int n = 0; n < kEvaluations; ++n) {
    EvaluationRecord r = shapes[static_cast<size_t>(n % 16)];
    r.sampleFile = FormatC("2024%06d_Sample%d.csv", n, n);
    r.sampleName = FormatC("Sample%d", n);
    r.time = FormatC("2024/%02d/%02d %02d:%02d:%02d", n / 8400 % 12 + 1, n / 280 % 28 + 1, n / 3600 % 24, n / 60 % 60, n % 60);
    records.push_back(std::move(r));
  }
  if (!db->RecordEvaluations(records).ok()) std::abort();
}

void BM_OpenStandardOf100000Evaluations(benchmark::State& state) {
  TempFolder folder;
  FillDatabase(folder.path());
  DroppedQueue queue;
  AcceptingPrompt prompt;
  StillView view;
  Unanswered dialogs;
  Session session(folder.path(), folder.path(), queue, prompt, view);
  QcWindow window(session, dialogs, prompt, nullptr);
  window.resize(1280, 800);
  window.Reload();
  QImage image(window.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    window.standards()->setCurrentRow(-1);  // none chosen: the next choice opens it anew
    window.Choose("S");
    window.render(&image);
    if (window.model().rowCount() != kEvaluations) state.SkipWithError("not all evaluations counted");
  }
}
BENCHMARK(BM_OpenStandardOf100000Evaluations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace orvane
