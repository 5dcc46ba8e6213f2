// The quality-control window ("品質管理"): the standards with add (from the sample the main
// window shows), import, export and delete, the active one's tolerance set, its batch table
// (a model over the recorded evaluations, read a page at a time), the statistics, the ΔE
// trend and the a*b* plot (each saved as PNG or SVG from its context menu). It holds the
// widgets and forwards input to the session's quality control; closing it changes nothing in
// the main window.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "ui/graph_canvas.h"
#include "ui/qc_lab_dialog.h"
#include "ui/window_dialogs.h"

class QCheckBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QSpinBox;
class QVBoxLayout;
class QTableView;

namespace orvane {

constexpr const char* kQcWindowTitle = "品質管理";
constexpr const char* kQcMenuText = "品質管理... (F9)";
constexpr const char* kQcErrorCaption = "品質管理";
constexpr const char* kAddStandardText = "表示中の試料から追加...";
constexpr const char* kImportStandardsText = "インポート...";
constexpr const char* kExportStandardText = "エクスポート...";
constexpr const char* kDeleteStandardText = "削除";
constexpr const char* kEditStandardText = "編集...";
constexpr const char* kActiveStandardText = "この標準で測定を判定する";
constexpr const char* kDeleteStandardQuestion = "選択した標準とその評価を削除しますか?";
constexpr const char* kAddCheckedStandardsText = "チェックした試料から追加";
constexpr const char* kAddLabStandardText = "L*a*b*を入力して追加...";
constexpr const char* kJudgeCheckedText = "チェックした試料を判定";
constexpr const char* kReadingsText = "1試料の測定回数";
constexpr const char* kWithoutAskingText = "確認しない";
constexpr const char* kNoCheckedSamplesText = "試料がチェックされていません。";
constexpr const char* kSavePngText = "PNGで保存...";
constexpr const char* kSaveSvgText = "SVGで保存...";
constexpr const char* kSaveQcReportText = "品質管理レポート(PDF)を保存...";
constexpr const char* kSaveBatchCsvText = "一覧をCSVで保存...";
constexpr const char* kNotWrittenText = "書き込めませんでした: ";

// The recorded evaluations of one standard as rows, oldest first; rows are read from the
// database a page at a time as the view asks for them.
class QcBatchModel : public QAbstractTableModel {
 public:
  explicit QcBatchModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  // The standard whose evaluations are shown (nullptr: none).
  void Show(QcDatabase* database, const Standard* standard, const DateRange& range = {});
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  const EvaluationRecord* At(int row) const;

 private:
  QcDatabase* database_ = nullptr;
  std::string standard_;
  DateRange range_;
  std::vector<ColourCondition> conditions_;
  long long count_ = 0;
  mutable std::map<long long, std::vector<EvaluationRecord>> pages_;
};

// A chart drawn on the toolkit-free canvas by draw; its context menu saves it.
class QcChartWidget : public QWidget {
 public:
  using Draw = std::function<void(GraphCanvas&, const CanvasRect&)>;
  QcChartWidget(Draw draw, FileDialogs& dialogs, QWidget* parent);
  // PNG or SVG of the widget's size; 0 or an errno value.
  int SaveAs(const std::filesystem::path& path, bool svg) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Draw draw_;
  FileDialogs& dialogs_;
};

class QcWindow : public QWidget {
 public:
  QcWindow(Session& session, WindowDialogs& dialogs, OperatorPrompt& prompt, QWidget* parent);

  // The standards, the chosen one's tolerance set, table, statistics and charts read again.
  void Reload();

  // --- what the controls do (public so tests drive them as the controls do) -------------
  using NameAsker = std::function<std::optional<std::string>()>;
  void SetNameAsker(NameAsker asker) { askName_ = std::move(asker); }
  void AddFromShownSample();
  // One standard per checked sample, named as the sample (qc_window_samples.cpp).
  void AddFromCheckedSamples();
  // A standard by typed L*, a*, b* under one condition; the dialog is replaced in tests.
  using LabAsker = std::function<std::optional<LabEntry>()>;
  void SetLabAsker(LabAsker asker) { askLab_ = std::move(asker); }
  void AddFromLab();
  // The checked samples (the shown one when none is) judged against the chosen standard and
  // recorded.
  void JudgeCheckedSamples();
  // Readings per sample and whether the operator is asked to move the sample between them.
  void SetReadings(int perSample, bool withoutAsking);
  void ImportStandards();
  void ExportChosen();
  // The chosen standard's evaluations of the period as the quality-control report (PDF) or as
  // the batch table's CSV file (UTF-8 with a byte-order mark), to a file the operator chooses;
  // also from the table's context menu.
  void SaveReport();
  void SaveBatchCsv();
  void DeleteChosen();
  // The edit dialog is replaced in tests: it gets the chosen standard and gives the edited one
  // (nullopt for Cancel).
  using EditRunner = std::function<std::optional<Standard>(const Standard&)>;
  void SetEditRunner(EditRunner runner) { runEdit_ = std::move(runner); }
  void EditChosen();
  void SetChosenActive(bool active);
  void Choose(const std::string& name);
  // The table, statistics and charts over the evaluations from..to (date-time texts or any
  // prefix of them, "2024/05" for a month; empty for open).
  void SetRange(const std::string& from, const std::string& to);

  // --- what tests look at ---------------------------------------------------------------
  QListWidget* standards() const { return standards_; }
  QTableView* table() const { return table_; }
  const QcBatchModel& model() const { return *model_; }
  QLabel* toleranceLabel() const { return tolerance_; }
  QLabel* statisticsLabel() const { return statistics_; }
  QCheckBox* activeBox() const { return active_; }
  QSpinBox* readingsBox() const { return readings_; }
  QCheckBox* withoutAskingBox() const { return withoutAsking_; }
  QcChartWidget* trendChart() const { return trend_; }
  QcChartWidget* abPlot() const { return ab_; }
  QLineEdit* rangeFrom() const { return from_; }
  QLineEdit* rangeTo() const { return to_; }
  std::string chosen() const;

 private:
  void ShowChosen();
  DateRange ChosenRange() const;
  // The chosen standard's evaluations of the period; false (the operator told) when unreadable.
  bool ReadEvaluations(std::vector<EvaluationRecord>& records, EvaluationStatistics* statistics);
  void ShowTableMenu(const QPoint& at);
  void AddSampleControls(QVBoxLayout& column);
  bool AddMade(const std::vector<Standard>& made);
  void Tell(const QcStatus& status);
  std::optional<std::string> AskName();
  std::optional<Standard> RunEditDialog(const Standard& standard);

  Session& session_;
  WindowDialogs& dialogs_;
  OperatorPrompt& prompt_;
  NameAsker askName_;
  LabAsker askLab_;
  QSpinBox* readings_ = nullptr;
  QCheckBox* withoutAsking_ = nullptr;
  EditRunner runEdit_;
  std::optional<Standard> standard_;  // the chosen one
  std::vector<TrendPoint> trendPoints_;
  std::vector<EvaluationRecord> plotted_;  // the newest evaluations on the a*b* plot
  QListWidget* standards_;
  QLabel* tolerance_;
  QCheckBox* active_;
  QTableView* table_;
  QcBatchModel* model_;
  QLabel* statistics_;
  QLineEdit* from_;
  QLineEdit* to_;
  QcChartWidget* trend_;
  QcChartWidget* ab_;
};

}  // namespace orvane
