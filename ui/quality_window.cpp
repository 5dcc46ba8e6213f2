/*
 * Shows the standards on the left and the evaluations of one of them on the right, and carries out
 * the operator's actions on both. Two standards matter: the selected one in the list, which
 * export, edit, delete, activate and evaluate act on, and the session's active one, which feeds
 * the label, table, statistics and charts. Actions that change standards write to the database
 * first, then rebuild the list, and call ShowActive where the active one may be affected. The
 * window is also the quality control's observer, and EvaluationsChanged renews the right-hand
 * side.
 */
#include "ui/quality_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/quality_standards.h"
#include "foundation/text_io.h"
#include "ui/qc_charts.h"
#include "ui/quality_window_dialogs.h"

namespace orvane {

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The warning level is stored as a fraction and shown in percent, 0.8 as "80 %". The MI part
// appears only when a metamerism limit is set, and the L*a*b* condition only for a colour without
// a spectrum.
std::string ToleranceSummary(const Standard& s) {
  const ToleranceSet& t = s.tolerance;
  std::string text = "条件 " + ConditionList(t.conditions) + "　式 " + FormulaName(t.formula) +
                     FormatC("　許容差 %g　注意 %g %%", t.limit, t.warnFraction * 100);
  if (t.metamerismLimit) text += FormatC("　MI %g", *t.metamerismLimit);
  if (!s.colour.spectrum) text += "　(L*a*b* " + ConditionName(s.colour.labCondition) + ")";
  return text;
}

QPushButton* Button(const char* text, QWidget* parent) { return new QPushButton(QString::fromUtf8(text), parent); }

}  // namespace

QualityWindow::QualityWindow(Session& session, WindowDialogs& dialogs, OperatorPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs), prompt_(prompt), model_(this) {
  setWindowTitle(QString::fromUtf8(kQualityWindowTitle));
  // The default askers open real dialogs and can be replaced from outside. This one gives nullopt
  // for Cancel and the trimmed text otherwise, which may be empty, so callers must test for both.
  askName = [this](const std::string& suggested) -> std::optional<std::string> {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QString::fromUtf8(kQualityCaption), QString::fromUtf8("標準色の名前:"),
                                               QLineEdit::Normal, QString::fromStdString(suggested), &ok);
    if (!ok) return std::nullopt;
    return name.trimmed().toStdString();
  };
  askLab = [this] { return RunLabDialog(this); };
  askTolerance = [this](const Standard& standard) { return RunToleranceDialog(standard, this); };
  Build();
  // Registered only after Build, since EvaluationsChanged writes to widgets that Build creates.
  session_.quality().SetObserver(this);
  RefreshStandards();
  ShowActive();
}

// Ends the notifications before the window is gone. The session is held by reference and used
// here, so it must outlive the window.
QualityWindow::~QualityWindow() { session_.quality().SetObserver(nullptr); }

// Runs once, from the constructor, and only creates and connects widgets; RefreshStandards and
// ShowActive fill them afterwards.
void QualityWindow::Build() {
  auto* standardsBox = new QGroupBox(QString::fromUtf8("標準色"), this);
  standards_ = new QListWidget(standardsBox);
  toleranceLabel_ = new QLabel(standardsBox);
  toleranceLabel_->setWordWrap(true);
  auto* buttons = new QGridLayout;
  const std::pair<const char*, void (QualityWindow::*)()> actions[] = {
      {"表示中の試料から追加", &QualityWindow::AddFromShown}, {"チェックした試料から追加", &QualityWindow::AddFromChecked},
      {"L*a*b*を入力して追加", &QualityWindow::AddFromLab},   {"読み込み...", &QualityWindow::Import},
      {"書き出し...", &QualityWindow::Export},                {"編集...", &QualityWindow::EditSelected},
      {"削除", &QualityWindow::DeleteSelected},               {"有効にする", &QualityWindow::ActivateSelected},
      {"チェックした試料を評価", &QualityWindow::EvaluateChosen}};
  int at = 0;
  for (const auto& [text, action] : actions) {
    QPushButton* button = Button(text, standardsBox);
    connect(button, &QPushButton::clicked, this, action);
    // Two buttons to a row: the fourth (at = 3) goes to row 1, column 1, and the ninth (at = 8)
    // stands alone in row 4.
    buttons->addWidget(button, at / 2, at % 2);
    ++at;
  }
  readings_ = new QSpinBox(standardsBox);
  readings_->setRange(kMinReadingsPerSample, kMaxReadingsPerSample);
  readings_->setValue(session_.quality().readingsPerSample());
  withoutAsking_ = new QCheckBox(QString::fromUtf8("確認しない"), standardsBox);
  withoutAsking_->setChecked(session_.quality().withoutAsking());
  // Connected after the starting values are set, so that showing the session's settings does not
  // store them again. A change to either control sends both.
  auto readingsChanged = [this] { SetReadings(readings_->value(), withoutAsking_->isChecked()); };
  connect(readings_, &QSpinBox::valueChanged, this, readingsChanged);
  connect(withoutAsking_, &QCheckBox::toggled, this, readingsChanged);
  auto* readingsRow = new QHBoxLayout;
  readingsRow->addWidget(new QLabel(QString::fromUtf8("1試料の測定回数"), standardsBox));
  readingsRow->addWidget(readings_);
  readingsRow->addWidget(withoutAsking_);
  readingsRow->addStretch();
  auto* standardsLayout = new QVBoxLayout(standardsBox);
  standardsLayout->addWidget(standards_);
  standardsLayout->addLayout(buttons);
  standardsLayout->addWidget(toleranceLabel_);
  standardsLayout->addLayout(readingsRow);

  tableView_ = new QTableView(this);
  tableView_->setModel(&model_);
  // Row heights come from the font and are fixed, so the view need not look at the rows' contents
  // to size them, however long the table is.
  tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 6);
  tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);

  rangeOn_ = new QCheckBox(QString::fromUtf8("期間"), this);
  from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
  to_ = new QDateEdit(QDate::currentDate(), this);
  for (QDateEdit* edit : {from_, to_}) {
    edit->setDisplayFormat("yyyy/MM/dd");
    edit->setCalendarPopup(true);
  }
  // The dates count only while the box is ticked; otherwise an empty range, open at both ends, is
  // set. The connections follow the dates' starting values because SetRange ends in drawing on
  // trend_ and ab_, which are created further down.
  auto rangeChanged = [this] {
    SetRange(rangeOn_->isChecked() ? DateRange{from_->date().toString("yyyy/MM/dd").toStdString(),
                                               to_->date().toString("yyyy/MM/dd").toStdString()}
                                   : DateRange{});
  };
  connect(rangeOn_, &QCheckBox::toggled, this, rangeChanged);
  connect(from_, &QDateEdit::dateChanged, this, rangeChanged);
  connect(to_, &QDateEdit::dateChanged, this, rangeChanged);
  statisticsLabel_ = new QLabel(this);
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(rangeOn_);
  rangeRow->addWidget(from_);
  rangeRow->addWidget(new QLabel(QString::fromUtf8("～"), this));
  rangeRow->addWidget(to_);
  rangeRow->addWidget(statisticsLabel_, 1);

  trend_ = new QcChartView(dialogs_, this);
  ab_ = new QcChartView(dialogs_, this);
  for (QcChartView* chart : {trend_, ab_}) {
    // The chart view saves itself and hands back only the path that failed; the window shows the
    // message.
    chart->onSaveFailed = [this](const std::string& path) { Fail(std::string(kExportFileFailedText) + path); };
  }
  auto* charts = new QHBoxLayout;
  charts->addWidget(trend_, 3);
  charts->addWidget(ab_, 2);

  auto* right = new QVBoxLayout;
  right->addWidget(tableView_, 3);
  right->addLayout(rangeRow);
  right->addLayout(charts, 2);
  auto* whole = new QHBoxLayout(this);
  whole->addWidget(standardsBox, 1);
  whole->addLayout(right, 3);
  resize(1280, 800);
}

// Null when the session has no quality control, so callers must test it before use.
QcDatabase* QualityWindow::Database() {
  QualityControl* qc = session_.Quality();
  return qc ? &qc->database() : nullptr;
}

void QualityWindow::Fail(const std::string& text) { dialogs_.ShowError(text, kQualityCaption); }

// Rebuilds the list from the database. Clearing it loses the selection, so the selected name is
// kept and looked up again at the end; if that standard has been deleted, the lookup finds
// nothing.
void QualityWindow::RefreshStandards() {
  const std::optional<std::string> selected = SelectedName();
  standards_->clear();
  QcDatabase* db = Database();
  std::vector<Standard> standards;
  // A failed read shows an empty list rather than whatever part of it had arrived.
  if (db && !db->ListStandards(standards).ok()) standards.clear();
  const Standard* active = session_.activeStandard();
  for (const Standard& s : standards) {
    auto* item = new QListWidgetItem(QString::fromStdString(s.name), standards_);
    item->setToolTip(QString::fromStdString(ToleranceSummary(s)));
    if (active && active->name == s.name) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
      item->setText(QString::fromUtf8("★ ") + item->text());
    }
    // The plain name is stored beside the visible text, because the active standard reads "★ A1"
    // while the database knows it as "A1". SelectStandard and SelectedName use this value, never
    // the text.
    item->setData(Qt::UserRole, QString::fromStdString(s.name));
  }
  if (selected) SelectStandard(*selected);
}

// Returns false and leaves the current row as it is when no standard has this name.
bool QualityWindow::SelectStandard(const std::string& name) {
  for (int row = 0; row < standards_->count(); ++row) {
    if (standards_->item(row)->data(Qt::UserRole).toString().toStdString() == name) {
      standards_->setCurrentRow(row);
      return true;
    }
  }
  return false;
}

std::optional<std::string> QualityWindow::SelectedName() const {
  const QListWidgetItem* item = standards_ ? standards_->currentItem() : nullptr;
  if (!item) return std::nullopt;
  return item->data(Qt::UserRole).toString().toStdString();
}

// Follows the active standard, whatever is selected in the list. Without one, the label says so
// and the model is given nulls.
void QualityWindow::ShowActive() {
  const Standard* active = session_.activeStandard();
  toleranceLabel_->setText(active ? Utf8("有効: " + active->name + "\n" + ToleranceSummary(*active))
                                  : QString::fromUtf8("有効な標準色はありません"));
  // The model must be set before ShowStatisticsAndCharts, which takes the number of evaluations
  // from its row count.
  model_.Show(active ? Database() : nullptr, active, range_);
  // Rows run from oldest to newest, so the bottom is where the latest evaluation is.
  if (model_.rowCount() > 0) tableView_->scrollToBottom();
  ShowStatisticsAndCharts();
}

// Starts from empty inputs, so with no active standard or no database the label shows zeros and
// the charts get no data, instead of keeping those of the previous standard. A read that fails
// empties only its own part.
void QualityWindow::ShowStatisticsAndCharts() {
  statistics_ = {};
  const Standard* active = session_.activeStandard();
  QcDatabase* db = active ? Database() : nullptr;
  TrendChartInput trend;
  AbPlotInput ab;
  if (db) {
    const ToleranceSet& t = active->tolerance;
    if (!db->Statistics(active->name, range_, statistics_).ok()) statistics_ = {};
    if (!db->Trend(active->name, range_, trend.points).ok()) trend.points.clear();
    trend.limit = t.limit;
    // The warning line lies at a fraction of the limit: a limit of 2 with a fraction of 0.8 puts
    // it at 1.6.
    trend.warnLimit = t.limit * t.warnFraction;
    std::vector<EvaluationRecord> newest;
    const long long count = model_.rowCount();
    // Picks the last kAbPlotSamples rows. Were that 100, 250 evaluations would give first = 150
    // and a page of 100, while 30 would give first = 0 and a page of 30; without the max, first
    // would be negative.
    const long long first = std::max(0LL, count - kAbPlotSamples);
    if (db->EvaluationsPage(active->name, range_, first, count - first, newest).ok()) {
      for (const EvaluationRecord& r : newest) {
        // An evaluation without conditions has no first result to plot, and front() on an empty
        // list is undefined.
        if (r.result.conditions.empty()) continue;
        const ConditionResult& primary = r.result.conditions.front();
        ab.samples.push_back({primary.components.dL, primary.components.da, primary.components.db, primary.verdict});
      }
    }
    ab.dLRange = t.dL;
    // The outline is worked out at the standard's colour under the first condition of its
    // tolerance set, which must therefore have at least one. The points likewise use the first
    // condition of their results.
    ab.outline = ToleranceOutline(t.formula, StandardLab(active->colour, t.conditions.front()), t.limit);
  }
  statisticsLabel_->setText(statisticsText());
  // The drawing owns its data, moved into the lambda, because the chart can be painted again long
  // after this method has returned.
  trend_->SetDrawing([trend = std::move(trend)](GraphCanvas& canvas, const CanvasRect& area) {
    DrawTrendChart(canvas, area, trend);
  });
  ab_->SetDrawing([ab = std::move(ab)](GraphCanvas& canvas, const CanvasRect& area) { DrawAbPlot(canvas, area, ab); });
}

// The order of the values must match the placeholders in kStatisticsText, as FormatC takes them by
// position.
QString QualityWindow::statisticsText() const {
  const EvaluationStatistics& s = statistics_;
  return Utf8(FormatC(kStatisticsText, s.count, s.mean, s.standardDeviation, s.minimum, s.maximum, s.pass, s.warn, s.fail));
}

// The model is reloaded first, since the a*b* plot takes its page from the new row count. The
// standard itself has not changed, so its label is left alone.
void QualityWindow::EvaluationsChanged() {
  model_.Reload();
  if (model_.rowCount() > 0) tableView_->scrollToBottom();
  ShowStatisticsAndCharts();
}

// The range is kept in range_, so later refreshes use the same period for table, statistics and
// charts.
void QualityWindow::SetRange(const DateRange& range) {
  range_ = range;
  ShowActive();
}

void QualityWindow::SetReadings(int perSample, bool withoutAsking) {
  session_.quality().SetReadings(perSample, withoutAsking);
}

// Shared end of the three ways to add. Every standard is checked before the database is touched,
// so one with a problem keeps the whole list out. False means nothing was selected; without a
// database it comes with no message.
bool QualityWindow::AddStandards(const std::vector<Standard>& standards) {
  QcDatabase* db = Database();
  if (!db) return false;
  for (const Standard& s : standards) {
    if (const std::string problem = StandardProblem(s); !problem.empty()) {
      Fail(s.name + ": " + problem);
      return false;
    }
  }
  if (const QcStatus status = db->AddStandards(standards); !status.ok()) {
    // A name already taken gets its own introductory text before the database's message; other
    // failures show the message as it is.
    Fail(status.kind == QcErrorKind::Exists ? std::string(kStandardExistsText) + status.message : status.message);
    return false;
  }
  RefreshStandards();
  // The list must have been refreshed for the new name to be found. After adding several, the last
  // is selected.
  if (!standards.empty()) SelectStandard(standards.back().name);
  return true;
}

void QualityWindow::AddFromShown() {
  if (!session_.display().sampleShown()) {
    Fail(kNoSampleForStandardText);
    return;
  }
  const SampleRecord& sample = session_.display().shownSample();
  const std::optional<std::string> name = askName(sample.name);
  // Cancel and an empty name both end here without a message.
  if (!name || name->empty()) return;
  AddStandards({StandardFromSample(sample, *name, LocalDateTimeText())});
}

void QualityWindow::AddFromChecked() {
  std::vector<Standard> made;
  // One time for the whole batch, so standards added together carry the same one.
  const std::string now = LocalDateTimeText();
  for (const std::shared_ptr<const SampleRecord>& sample : session_.CheckedSamples())
    if (sample) made.push_back(StandardFromSample(*sample, sample->name, now));
  if (made.empty()) {
    Fail(kNoSampleForStandardText);
    return;
  }
  AddStandards(made);
}

void QualityWindow::AddFromLab() {
  const std::optional<LabEntry> entry = askLab();
  if (!entry) return;
  AddStandards({StandardFromLab(entry->name, entry->lab, entry->condition, LocalDateTimeText())});
}

void QualityWindow::Import() {
  FileDialogOptions options;
  options.filter = "CxF3 / CGATS (*.cxf *.txt *.ti3 *.cgats)|*.cxf;*.txt;*.ti3;*.cgats|All (*)|*||";
  options.mustExist = true;
  const std::optional<std::filesystem::path> path = dialogs_.ChooseOpenFile(options);
  if (!path) return;
  QcDatabase* db = Database();
  if (!db) return;
  const StandardsImport imported = ImportStandards(*db, *path, LocalDateTimeText());
  // An error ends the import with its message alone. Remarks do not stop it: they are gathered one
  // to a line and shown in a single box, after the list already holds the imported standards.
  if (!imported.error.empty()) {
    Fail(imported.error);
    return;
  }
  RefreshStandards();
  if (!imported.added.empty()) SelectStandard(imported.added.back());
  std::string remarks;
  for (const std::string& remark : imported.remarks) remarks += remark + "\n";
  if (!remarks.empty()) prompt_.Ask(remarks, PromptButtons::Ok);
}

// Writes only the selected standard, and "A1" is offered as "A1.cxf". An empty error text from
// ExportStandards means success.
void QualityWindow::Export() {
  const std::optional<std::string> name = SelectedName();
  if (!name) {
    Fail(kNoStandardChosenText);
    return;
  }
  FileDialogOptions options;
  options.defaultExtension = "cxf";
  options.initialName = *name + ".cxf";
  options.filter = "CxF3 (*.cxf)|*.cxf||";
  const std::optional<std::filesystem::path> path = dialogs_.ChooseSaveFile(options);
  if (!path) return;
  QcDatabase* db = Database();
  if (!db) return;
  if (const std::string error = ExportStandards(*db, {*name}, *path, LocalDateTimeText()); !error.empty()) Fail(error);
}

// Works on a copy read from the database and replaces only its tolerance set, so name and colour
// stay as stored. The edited copy is checked before it is written, and a problem leaves the stored
// standard unchanged.
void QualityWindow::EditSelected() {
  const std::optional<std::string> name = SelectedName();
  QcDatabase* db = Database();
  Standard standard;
  // The order matters: the name and the database are tested before FindStandard uses them. All
  // three failures give the same message.
  if (!name || !db || !db->FindStandard(*name, standard).ok()) {
    Fail(kNoStandardChosenText);
    return;
  }
  const std::optional<ToleranceSet> edited = askTolerance(standard);
  if (!edited) return;
  standard.tolerance = *edited;
  if (const std::string problem = StandardProblem(standard); !problem.empty()) {
    Fail(problem);
    return;
  }
  if (const QcStatus status = db->ReplaceStandard(*name, standard); !status.ok()) {
    Fail(status.message);
    return;
  }
  // The active standard is read again, so the edited tolerance set applies from now on.
  if (session_.activeStandard() && session_.activeStandard()->name == *name) session_.ActivateStandard(*name);
  // The tooltips in the list and the label and chart limits on the right all show tolerances, so
  // both sides are renewed.
  RefreshStandards();
  ShowActive();
}

void QualityWindow::DeleteSelected() {
  const std::optional<std::string> name = SelectedName();
  QcDatabase* db = Database();
  if (!name || !db) {
    Fail(kNoStandardChosenText);
    return;
  }
  // Anything but Yes, closing the box included, keeps the standard.
  if (prompt_.Ask(kConfirmDeleteStandardText, PromptButtons::YesNo) != PromptAnswer::Yes) return;
  if (const QcStatus status = db->DeleteStandard(*name); !status.ok()) {
    Fail(status.message);
    return;
  }
  // Done only after the deletion has succeeded, so a failed one leaves the standard active.
  // Without it the session would go on holding a standard that is no longer in the database.
  if (session_.activeStandard() && session_.activeStandard()->name == *name) session_.DeactivateStandard();
  RefreshStandards();
  ShowActive();
}

void QualityWindow::ActivateSelected() {
  const std::optional<std::string> name = SelectedName();
  if (!name) {
    Fail(kNoStandardChosenText);
    return;
  }
  if (const QcStatus status = session_.ActivateStandard(*name); !status.ok()) Fail(status.message);
  // Runs after a failure as well, so the star and the right-hand side show whichever standard the
  // session now holds as active.
  RefreshStandards();
  ShowActive();
}

// Judges against the standard selected in the list, which need not be the active one that the
// table shows.
void QualityWindow::EvaluateChosen() {
  const std::optional<std::string> name = SelectedName();
  if (!name) {
    Fail(kNoStandardChosenText);
    return;
  }
  std::vector<EvaluationRecord> recorded;
  // Says that samples are missing only when the evaluation failed, recorded nothing and had no
  // samples to work on; a failure with samples present does not give this message.
  if (!session_.EvaluateChosen(*name, recorded) && recorded.empty() && session_.ReportSamples().empty()) {
    Fail(kNoSampleForStandardText);
  }
}

}  // namespace orvane
