// The quality-control window "品質管理", a window of its own beside the main window: the
// standards (add from the shown sample, from the checked samples or by typing L*a*b*; import,
// export, edit, delete; make one active), the readings per sample, the batch table of the
// active standard's evaluations, their statistics over the table or a date range, the ΔE
// trend and the a*b* plot. It holds widgets and forwards input to the session's quality
// control (core/); closing it changes nothing in the main window.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/session.h"
#include "ui/batch_table_model.h"
#include "ui/qc_chart_view.h"
#include "ui/window_dialogs.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QSpinBox;
class QTableView;

namespace orvane {

constexpr const char* kQualityWindowTitle = "品質管理";
constexpr const char* kQualityCaption = "品質管理";
constexpr const char* kQualityMenuText = "品質管理...";
constexpr const char* kNoSampleForStandardText = "標準色にする試料がありません。";
constexpr const char* kNoStandardChosenText = "標準色を選んでください。";
constexpr const char* kConfirmDeleteStandardText = "標準色とその評価をすべて削除します。よろしいですか？";
// The ΔE statistics line ("%lld" count, then mean, s.d., min, max, and the three counts).
constexpr const char* kStatisticsText =
    "件数 %lld　平均 ΔE %.4f　標準偏差 %.4f　最小 %.4f　最大 %.4f　合格 %lld　注意 %lld　不合格 %lld";
// How many of the newest evaluations the a*b* plot shows.
constexpr long long kAbPlotSamples = 1000;

// A typed L*a*b* standard.
struct LabEntry {
  std::string name;
  LabValues lab;
  ColourCondition condition;
};

class QualityWindow : public QWidget, private QualityObserver {
 public:
  QualityWindow(Session& session, WindowDialogs& dialogs, OperatorPrompt& prompt, QWidget* parent = nullptr);
  ~QualityWindow() override;

  // What the operator types, replaceable in tests: a name (suggested one given), an L*a*b*
  // standard, an edited tolerance set; nullopt when cancelled.
  std::function<std::optional<std::string>(const std::string& suggested)> askName;
  std::function<std::optional<LabEntry>()> askLab;
  std::function<std::optional<ToleranceSet>(const Standard& standard)> askTolerance;

  // --- what the buttons do --------------------------------------------------------------
  void AddFromShown();
  void AddFromChecked();
  void AddFromLab();
  void Import();
  void Export();
  void EditSelected();
  void DeleteSelected();
  void ActivateSelected();
  void EvaluateChosen();
  void SetReadings(int perSample, bool withoutAsking);
  // The statistics, trend and plot over the table, or the range from..to ("YYYY/MM/DD").
  void SetRange(const DateRange& range);

  // --- what tests read --------------------------------------------------------------------
  BatchTableModel& table() { return model_; }
  QTableView* tableView() const { return tableView_; }
  QListWidget* standardsList() const { return standards_; }
  QcChartView& trendView() { return *trend_; }
  QcChartView& abView() { return *ab_; }
  const EvaluationStatistics& statistics() const { return statistics_; }
  QString statisticsText() const;
  // Selects the standard of that name in the list (false: none).
  bool SelectStandard(const std::string& name);

 private:
  void EvaluationsChanged() override;
  void Build();
  void RefreshStandards();
  void ShowActive();
  void ShowStatisticsAndCharts();
  std::optional<std::string> SelectedName() const;
  bool AddStandards(const std::vector<Standard>& standards);
  void Fail(const std::string& text);
  QcDatabase* Database();

  Session& session_;
  WindowDialogs& dialogs_;
  OperatorPrompt& prompt_;
  BatchTableModel model_;
  DateRange range_;
  EvaluationStatistics statistics_;
  QListWidget* standards_ = nullptr;
  QLabel* toleranceLabel_ = nullptr;
  QSpinBox* readings_ = nullptr;
  QCheckBox* withoutAsking_ = nullptr;
  QTableView* tableView_ = nullptr;
  QCheckBox* rangeOn_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLabel* statisticsLabel_ = nullptr;
  QcChartView* trend_ = nullptr;
  QcChartView* ab_ = nullptr;
};

}  // namespace orvane
