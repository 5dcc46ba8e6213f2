/*
 * Shows the stored evaluations of one chosen standard as a table, statistics, a trend chart and an
 * a*b* plot, and lets the operator add, edit, import, export, delete and activate standards. The
 * list's current text is the choice; ShowChosen() reads that standard from the database again and
 * refills every view from it and the period. Reload() rebuilds the list and ends in ShowChosen(),
 * so actions that change the database finish through it. The table's model fetches its records
 * page by page as cells are asked for, while the charts draw from the window's own members at each
 * repaint.
 */
#include "ui/qc_window.h"

#include <QBrush>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>
#include <cerrno>

#include "foundation/text_io.h"
#include "quality/quality.h"
#include "ui/program_translation.h"
#include "ui/qc_charts.h"
#include "ui/qc_standard_dialog.h"
#include "ui/qpainter_canvas.h"
#include "ui/whole_rows_table.h"

namespace orvane {
namespace {

// With 8 pages of 200 rows the model holds at most 1600 records, however long the batch is.
constexpr long long kPageRows = 200;
constexpr size_t kCachedPages = 8;
constexpr long long kPlottedEvaluations = 500;
// The order of these headings is also the order of the values array in data(), and ΔE must stay
// last, since the cell colouring looks for the last column of each group.
constexpr int kColumnsPerCondition = 6;
constexpr const char* kConditionColumns[kColumnsPerCondition] = {"ΔL*", "Δa*", "Δb*", "ΔC*ab", "ΔH*ab", "ΔE"};

QColor VerdictBackground(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return {200, 240, 200};
    case Verdict::Warn: return {255, 225, 160};
    case Verdict::Fail: return {255, 190, 190};
  }
  // Reached just for a value outside the enumeration.
  return Qt::white;
}

// The result points into the record and lives as long as it does. Null when the record has no
// result under this condition, which the table shows as an empty cell.
const ConditionResult* ResultUnder(const EvaluationRecord& r, ColourCondition c) {
  for (const ConditionResult& x : r.result.conditions)
    if (x.condition == c) return &x;
  return nullptr;
}

const MetamerismResult* IndexUnder(const EvaluationRecord& r, ColourCondition c) {
  for (const MetamerismResult& m : r.result.metamerism)
    if (m.condition == c) return &m;
  return nullptr;
}

// Each fixed part by its entry, the numbers and names as they stand.
QString ToleranceText(const Standard& s) {
  const ToleranceSet& t = s.tolerance;
  // QString::arg replaces % followed by a digit, so the lone % at the end stays: a limit of 1.5
  // and a fraction of 0.8 give "ΔE 1.5" and "80 %".
  QString text = Translated("条件: ") + QString::fromStdString(ConditionList(t.conditions)) + QLatin1Char('\n') +
                 Translated("式: ") + QString::fromStdString(FormulaName(t.formula)) +
                 Translated("    許容差 ΔE %1    注意 %2 %").arg(t.limit, 0, 'g', 6).arg(t.warnFraction * 100, 0, 'g', 6);
  // Pointers to the optionals, so the test in the loop below asks whether the range is set, not
  // whether the pointer is null.
  const std::pair<const char*, const std::optional<ComponentRange>*> ranges[] = {
      {"ΔL*", &t.dL}, {"ΔC*ab", &t.dC}, {"ΔH*ab", &t.dH}, {"Δa*", &t.da}, {"Δb*", &t.db}};
  for (const auto& [name, range] : ranges)
    if (*range) text += QString::fromStdString(FormatC("\n%s %g .. %g", name, (*range)->lower, (*range)->upper));
  if (t.metamerismLimit) text += QString::fromStdString(FormatC("\nMI ≤ %g", *t.metamerismLimit));
  if (!s.note.empty()) text += QLatin1Char('\n') + Translated("メモ: ") + QString::fromStdString(s.note);
  return text;
}

QPushButton* Button(const char* text, QWidget* parent) { return new QPushButton(Translated(text), parent); }

}  // namespace

// --- the batch table's model ---------------------------------------------------------------

void QcBatchModel::Show(QcDatabase* database, const Standard* standard, const DateRange& range) {
  // The name and conditions are copied, so the standard may go away after the call, but the
  // database pointer is kept and must stay valid until the next Show(). Cached pages are numbered
  // by row within one standard and period, hence they are dropped on each change.
  beginResetModel();
  database_ = database;
  range_ = range;
  pages_.clear();
  count_ = 0;
  conditions_.clear();
  standard_.clear();
  if (database && standard) {
    standard_ = standard->name;
    conditions_ = standard->tolerance.conditions;
    // A failed count leaves an empty table, though its columns still appear.
    if (!database->CountEvaluations(standard_, range_, count_).ok()) count_ = 0;
  }
  endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int QcBatchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(count_); }

int QcBatchModel::columnCount(const QModelIndex& parent) const {
  // Without conditions there are no columns; the test also keeps size() - 1 below from wrapping
  // round at zero.
  if (parent.isValid() || conditions_.empty()) return 0;
  // Name and time, six columns per condition, a metamerism index for each condition after the
  // first, then spread and verdict. Two conditions give 2 + 12 + 1 + 2 = 17 columns.
  return 2 + kColumnsPerCondition * static_cast<int>(conditions_.size()) + static_cast<int>(conditions_.size() - 1) + 2;
}

// Loads the page that holds the row if it isn't cached: row 450 is entry 50 of page 2. The pointer
// leads into the cache, so use it before the next At() or Show(), either of which may drop the
// page.
const EvaluationRecord* QcBatchModel::At(int row) const {
  if (!database_ || row < 0 || row >= count_) return nullptr;
  const long long page = row / kPageRows;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    // Makes room before the new page goes in. The page dropped is the first in the container's
    // order, not the one longest unused; it is read again when next needed.
    if (pages_.size() >= kCachedPages) pages_.erase(pages_.begin());
    std::vector<EvaluationRecord> rows;
    // A failed read isn't cached, so the next request for the row tries the database again.
    if (!database_->EvaluationsPage(standard_, range_, page * kPageRows, kPageRows, rows).ok()) return nullptr;
    it = pages_.emplace(page, std::move(rows)).first;
  }
  const size_t offset = static_cast<size_t>(row - page * kPageRows);
  // A page can come back shorter than the count promised, for instance when evaluations were
  // removed after Show(); such rows have no record.
  return offset < it->second.size() ? &it->second[offset] : nullptr;
}

QVariant QcBatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const int perConditions = kColumnsPerCondition * static_cast<int>(conditions_.size());
  if (section == 0) return Translated("試料名");
  if (section == 1) return Translated("日時");
  if (section < 2 + perConditions) {
    // With two conditions, section 9 gives i = 7: condition 1, column 1, so Δa* under the second
    // condition.
    const int i = section - 2;
    return QString::fromStdString(ConditionName(conditions_[i / kColumnsPerCondition]) + " " +
                                  kConditionColumns[i % kColumnsPerCondition]);
  }
  // Counts on from the last condition column. With two conditions, section 14 gives 0 and heads
  // the index of conditions_[1], 15 gives 1 for the spread and 16 the verdict.
  const int mi = section - 2 - perConditions;
  if (mi < static_cast<int>(conditions_.size()) - 1) return QString::fromStdString("MI " + ConditionName(conditions_[mi + 1]));
  return Translated(mi == static_cast<int>(conditions_.size()) - 1 ? "ばらつき" : "判定");
}

QVariant QcBatchModel::data(const QModelIndex& index, int role) const {
  // Other roles leave before At(), so asking for fonts or alignment doesn't read the database.
  if (role != Qt::DisplayRole && role != Qt::BackgroundRole) return {};
  const EvaluationRecord* r = At(index.row());
  if (!r) return {};
  const int column = index.column();
  const int perConditions = kColumnsPerCondition * static_cast<int>(conditions_.size());
  const int verdictColumn = columnCount() - 1;
  if (role == Qt::BackgroundRole) {
    // The verdict column takes the colour of the overall verdict, each ΔE column that of its own
    // condition, so a row can show which condition caused a failure.
    if (column == verdictColumn) return QBrush(VerdictBackground(r->result.verdict));
    if (column >= 2 && column < 2 + perConditions && (column - 2) % kColumnsPerCondition == kColumnsPerCondition - 1)
      if (const ConditionResult* c = ResultUnder(*r, conditions_[(column - 2) / kColumnsPerCondition]))
        return QBrush(VerdictBackground(c->verdict));
    return {};
  }
  if (column == 0) return QString::fromStdString(r->sampleName) + (r->sampleDeleted ? Translated(" (削除済み)") : QString());
  if (column == 1) return QString::fromStdString(r->time);
  if (column < 2 + perConditions) {
    const int i = column - 2;
    const ConditionResult* c = ResultUnder(*r, conditions_[i / kColumnsPerCondition]);
    if (!c) return {};
    const double values[kColumnsPerCondition] = {c->components.dL, c->components.da, c->components.db,
                                                 c->components.dC, c->components.dH, c->deltaE};
    return QString::fromStdString(FormatC("%.4f", values[i % kColumnsPerCondition]));
  }
  const int mi = column - 2 - perConditions;
  if (mi < static_cast<int>(conditions_.size()) - 1) {
    const MetamerismResult* m = IndexUnder(*r, conditions_[mi + 1]);
    return m ? QVariant(QString::fromStdString(FormatC("%.4f", m->index))) : QVariant();
  }
  if (column == verdictColumn) return Translated(VerdictText(r->result.verdict));
  // What remains here is the spread column, as the columns before it and the verdict have returned
  // already. It is empty for a record without a spread.
  return r->spread ? QVariant(QString::fromStdString(FormatC("%.4f", *r->spread))) : QVariant();
}

// --- a chart on the canvas -----------------------------------------------------------------

QcChartWidget::QcChartWidget(Draw draw, FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent), draw_(std::move(draw)), dialogs_(dialogs) {}

// The same draw function serves the screen, PNG and SVG, so a saved chart has the layout seen at
// the widget's present size.
void QcChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterCanvas canvas(painter);
  draw_(canvas, {0, 0, width(), height()});
}

// Writes through QSaveFile, which replaces the target at commit(); until then an existing file
// keeps its content. Returns 0, EACCES when the file can't be opened, or EIO when drawing,
// encoding or committing fails.
int QcChartWidget::SaveAs(const std::filesystem::path& path, bool svg) const {
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return EACCES;
  bool written = false;
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    // Size and view box are both the widget's, so one drawing unit in the SVG is one widget pixel.
    generator.setSize(size());
    generator.setViewBox(rect());
    generator.setTitle(QStringLiteral("ORVANE"));
    QPainter painter;
    written = painter.begin(&generator);
    if (written) {
      QPainterCanvas canvas(painter);
      draw_(canvas, {0, 0, width(), height()});
      // The generator finishes its document when the painter ends, so this must come before
      // commit().
      written = painter.end();
    }
  } else {
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it needs filling before anything is drawn on it.
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is saved.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterCanvas canvas(painter);
      draw_(canvas, {0, 0, width(), height()});
    }
    written = image.save(&file, "PNG");
  }
  if (!written) {
    file.cancelWriting();
    return EIO;
  }
  return file.commit() ? 0 : EIO;
}

void QcChartWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* png = menu.addAction(Translated(kSavePngText));
  QAction* svg = menu.addAction(Translated(kSaveSvgText));
  QAction* chosen = menu.exec(event->globalPos());
  // Closing the menu without a choice gives null, which matches neither action.
  if (chosen != png && chosen != svg) return;
  FileDialogOptions options;
  options.defaultExtension = chosen == svg ? "svg" : "png";
  options.filter = chosen == svg ? "SVG (*.svg)|*.svg||" : "PNG (*.png)|*.png||";
  if (const std::optional<std::filesystem::path> path = dialogs_.ChooseSaveFile(options)) SaveAs(*path, chosen == svg);
}

// --- the window ----------------------------------------------------------------------------

QcWindow::QcWindow(Session& session, WindowDialogs& dialogs, OperatorPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs), prompt_(prompt) {
  setWindowTitle(Translated(kQcWindowTitle));
  resize(1280, 800);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  standards_ = new QListWidget(this);
  left->addWidget(new QLabel(Translated("標準"), this));
  left->addWidget(standards_, 1);
  tolerance_ = new QLabel(this);
  tolerance_->setWordWrap(true);
  tolerance_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  tolerance_->setMinimumHeight(120);
  left->addWidget(tolerance_);
  active_ = new QCheckBox(Translated(kActiveStandardText), this);
  left->addWidget(active_);
  QPushButton* add = Button(kAddStandardText, this);
  QPushButton* import = Button(kImportStandardsText, this);
  QPushButton* exportButton = Button(kExportStandardText, this);
  QPushButton* edit = Button(kEditStandardText, this);
  QPushButton* remove = Button(kDeleteStandardText, this);
  for (QPushButton* b : {add, edit, import, exportButton, remove}) left->addWidget(b);
  AddSampleControls(*left);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  table_ = new WholeRowsTableView(this);
  model_ = new QcBatchModel(this);
  table_->setModel(model_);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->horizontalHeader()->setDefaultSectionSize(96);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) { ShowTableMenu(at); });
  right->addWidget(table_, 3);
  auto* period = new QHBoxLayout;
  from_ = new QLineEdit(this);
  to_ = new QLineEdit(this);
  from_->setPlaceholderText(QStringLiteral("2024/05/01"));
  to_->setPlaceholderText(QStringLiteral("2024/05/31"));
  period->addWidget(new QLabel(Translated("期間"), this));
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("-"), this));
  period->addWidget(to_);
  statistics_ = new QLabel(this);
  period->addWidget(statistics_, 1);
  right->addLayout(period);
  auto* charts = new QHBoxLayout;
  // Both chart functions capture the window and read its members when painting, so ShowChosen()
  // just refills the members and calls update().
  trend_ = new QcChartWidget(
      [this](GraphCanvas& canvas, const CanvasRect& area) {
        const double limit = standard_ ? standard_->tolerance.limit : 0;
        // The warning line is a share of the limit: 2.0 with a fraction of 0.8 puts it at 1.6.
        // Without a standard both are 0.
        DrawTrendChart(canvas, area, {trendPoints_, limit, standard_ ? limit * standard_->tolerance.warnFraction : 0});
      },
      dialogs_, this);
  ab_ = new QcChartWidget(
      [this](GraphCanvas& canvas, const CanvasRect& area) {
        AbPlotInput input;
        if (standard_) {
          const ToleranceSet& t = standard_->tolerance;
          // Drawn for the main condition, the first in the set, which is also the one the sample
          // points below are taken from. front() needs a standard with at least one condition.
          input.outline = ToleranceOutline(t.formula, StandardLab(standard_->colour, t.conditions.front()), t.limit);
          input.dLRange = t.dL;
        }
        for (const EvaluationRecord& r : plotted_)
          if (!r.result.conditions.empty()) {
            const ConditionResult& c = r.result.conditions.front();
            input.samples.push_back({c.components.dL, c.components.da, c.components.db, c.verdict});
          }
        DrawAbPlot(canvas, area, input);
      },
      dialogs_, this);
  trend_->setMinimumSize(480, 240);
  ab_->setMinimumSize(360, 240);
  charts->addWidget(trend_, 3);
  charts->addWidget(ab_, 2);
  right->addLayout(charts, 2);
  layout->addLayout(right, 4);

  connect(standards_, &QListWidget::currentTextChanged, this, [this] { ShowChosen(); });
  connect(add, &QPushButton::clicked, this, [this] { AddFromShownSample(); });
  connect(import, &QPushButton::clicked, this, [this] { ImportStandards(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { ExportChosen(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteChosen(); });
  connect(edit, &QPushButton::clicked, this, [this] { EditChosen(); });
  // clicked, not toggled: ShowChosen() sets the box from code, and that must not activate or
  // deactivate a standard.
  connect(active_, &QCheckBox::clicked, this, [this](bool on) { SetChosenActive(on); });
  // Fires on Enter or when the field loses focus, so half-typed dates aren't looked up.
  for (QLineEdit* edit : {from_, to_}) connect(edit, &QLineEdit::editingFinished, this, [this] { ShowChosen(); });
  Reload();
}

// Empty when nothing is selected. The list shows bare names, so the text serves directly as the
// database key.
std::string QcWindow::chosen() const {
  const QListWidgetItem* item = standards_->currentItem();
  return item ? item->text().toStdString() : std::string();
}

void QcWindow::Tell(const QcStatus& status) {
  if (!status.ok()) dialogs_.ShowError(status.message, kQcErrorCaption);
}

std::optional<std::string> QcWindow::AskName() {
  // When askName_ is set it answers in place of the input box.
  if (askName_) return askName_();
  bool ok = false;
  const QString name = QInputDialog::getText(this, Translated(kQcWindowTitle), Translated("標準の名前:"),
                                             QLineEdit::Normal, QString(), &ok);
  // Cancel gives no value, while OK on an empty field gives an empty name, which the caller passes
  // on to StandardProblem().
  if (!ok) return std::nullopt;
  return name.toStdString();
}

// Rebuilds the list from the database and selects the name chosen before or, if nothing was
// chosen, the active standard. A chosen name that no longer exists leaves nothing selected, so
// callers that delete or rename clear the selection first.
void QcWindow::Reload() {
  const std::string keep = chosen();
  QualityControl* qc = session_.Quality();
  std::vector<Standard> all;
  if (qc) Tell(qc->database().ListStandards(all));
  // Clearing and filling the list would otherwise run ShowChosen() for passing selections. The
  // blocker lasts to the end of the function, hence the direct call there.
  const QSignalBlocker blocker(standards_);
  standards_->clear();
  for (const Standard& s : all) standards_->addItem(QString::fromStdString(s.name));
  const Standard* active = session_.activeStandard();
  const std::string want = !keep.empty() ? keep : active ? active->name : std::string();
  const QList<QListWidgetItem*> found = standards_->findItems(QString::fromStdString(want), Qt::MatchExactly);
  if (!found.isEmpty()) standards_->setCurrentItem(found.front());
  ShowChosen();
}

void QcWindow::SetRange(const std::string& from, const std::string& to) {
  from_->setText(QString::fromStdString(from));
  to_->setText(QString::fromStdString(to));
  // setText() doesn't emit editingFinished, so the views are refreshed by hand.
  ShowChosen();
}

void QcWindow::Choose(const std::string& name) {
  const QList<QListWidgetItem*> found = standards_->findItems(QString::fromStdString(name), Qt::MatchExactly);
  // A changed selection runs ShowChosen() through the signal; an unknown name leaves the selection
  // as it was.
  if (!found.isEmpty()) standards_->setCurrentItem(found.front());
}

void QcWindow::ShowChosen() {
  // Emptied first, so that with no choice or a failed lookup the charts and labels don't go on
  // showing the previous standard.
  standard_.reset();
  trendPoints_.clear();
  plotted_.clear();
  QualityControl* qc = session_.Quality();
  const std::string name = chosen();
  Standard s;
  if (qc && !name.empty() && qc->database().FindStandard(name, s).ok()) standard_ = s;
  const DateRange range = ChosenRange();
  model_->Show(qc ? &qc->database() : nullptr, standard_ ? &*standard_ : nullptr, range);
  table_->setColumnWidth(0, 140);
  table_->setColumnWidth(1, 150);
  const Standard* active = session_.activeStandard();
  active_->setChecked(standard_ && active && active->name == standard_->name);
  active_->setEnabled(standard_.has_value());
  tolerance_->setText(standard_ ? ToleranceText(*standard_) : QString());
  statistics_->clear();
  if (standard_) {
    // qc can't be null here, since standard_ is set just after a lookup through it.
    EvaluationStatistics st;
    if (qc->database().Statistics(name, range, st).ok())
      statistics_->setText(
          Translated("件数 %1    平均 %2    標準偏差 %3    最小 %4    最大 %5    合格 %6    注意 %7    不合格 %8")
              .arg(st.count)
              .arg(st.mean, 0, 'f', 4)
              .arg(st.standardDeviation, 0, 'f', 4)
              .arg(st.minimum, 0, 'f', 4)
              .arg(st.maximum, 0, 'f', 4)
              .arg(st.pass)
              .arg(st.warn)
              .arg(st.fail));
    qc->database().Trend(name, range, trendPoints_);
    // Takes the number of trend points as the number of evaluations and plots the last 500: 620
    // points start at row 120, 300 points at row 0. The size is made signed first, as the
    // subtraction may go below zero.
    const long long first = std::max<long long>(0, static_cast<long long>(trendPoints_.size()) - kPlottedEvaluations);
    qc->database().EvaluationsPage(name, range, first, kPlottedEvaluations, plotted_);
    table_->scrollToBottom();
  }
  trend_->update();
  ab_->update();
}

void QcWindow::AddFromShownSample() {
  const SampleRecord& shown = session_.display().shownSample();
  // Without joined wavelengths there is no spectrum to make a standard from, so the operator is
  // told before being asked for a name.
  if (shown.joinedWavelength.empty()) {
    dialogs_.ShowError("標準にする試料が表示されていません。", kQcErrorCaption);
    return;
  }
  const std::optional<std::string> name = AskName();
  if (!name) return;
  QualityControl* qc = session_.Quality();
  if (!qc) return;
  Standard s;
  s.name = *name;
  s.createdAt = LocalDateTimeText();
  // The note keeps the source sample's name and time. The tolerance set isn't touched, so a new
  // standard starts with the defaults of Standard until it is edited.
  s.note = shown.name + " (" + shown.dateTime + ")";
  s.colour.spectrum = EngineSpectrumOf(shown);
  if (std::string problem = StandardProblem(s); !problem.empty()) {
    dialogs_.ShowError(problem, kQcErrorCaption);
    return;
  }
  const QcStatus status = qc->database().AddStandard(s);
  Tell(status);
  if (!status.ok()) return;
  // Reload() first, as Choose() can select the new name only once it is in the list.
  Reload();
  Choose(s.name);
}

void QcWindow::ImportStandards() {
  FileDialogOptions options;
  options.filter = "CxF3 / CGATS (*.cxf *.cxf3 *.ti3 *.txt *.cgats)|*.cxf;*.cxf3;*.ti3;*.txt;*.cgats||";
  options.mustExist = true;
  const std::optional<std::filesystem::path> path = dialogs_.ChooseOpenFile(options);
  if (!path) return;
  const ImportedStandards in = ReadStandardsFile(*path, LocalDateTimeText());
  // An error stops the import before the database is touched; remarks are shown after the
  // standards have been added.
  if (!in.error.empty()) {
    dialogs_.ShowError(in.error, kQcErrorCaption);
    return;
  }
  QualityControl* qc = session_.Quality();
  if (!qc) return;
  // All standards of the file go in with one call and share one status. The list is reloaded
  // whatever that status is.
  const QcStatus status = qc->database().AddStandards(in.standards);
  Tell(status);
  if (status.ok() && !in.remarks.empty()) {
    std::string text;
    for (const std::string& remark : in.remarks) text += remark + "\n";
    prompt_.Ask(text, PromptButtons::Ok);
  }
  Reload();
}

void QcWindow::ExportChosen() {
  const std::optional<std::filesystem::path> path = ChooseFileForChosen("cxf", "CxF3");
  if (!path) return;
  CxfFileInformation information;
  information.createdAt = LocalDateTimeText();
  information.instrument = kCxfInstrumentName;
  if (WriteCxf3File(*path, {{&*standard_, true}}, information) != 0)
    dialogs_.ShowError(kNotWrittenText + path->string(), kQcErrorCaption);
}

// Without a chosen standard the question isn't asked.
void QcWindow::DeleteChosen() {
  if (!standard_ || prompt_.Ask(kDeleteStandardQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok) return;
  const Standard* active = session_.activeStandard();
  // Deactivated before the deletion, so the session doesn't go on judging by a standard that has
  // left the database.
  if (active && active->name == standard_->name) session_.DeactivateStandard();
  if (QualityControl* qc = session_.Quality()) Tell(qc->database().DeleteStandard(standard_->name));
  // Clears the name Reload() would try to keep, so it falls back to the active standard. The
  // signal also runs ShowChosen(), which resets standard_, so don't use standard_ after this.
  standards_->setCurrentItem(nullptr);
  Reload();
}

std::optional<Standard> QcWindow::RunEditDialog(const Standard& standard) {
  if (runEdit_) return runEdit_(standard);
  QcStandardDialog dialog(standard, this);
  // The same dialog is shown again after a refusal, so the operator's text is still there to
  // correct. Leaving by Cancel gives no value.
  while (dialog.exec() == QDialog::Accepted) {
    // New on each round, because Edited() takes a text already in it as a refusal.
    std::string problem;
    if (std::optional<Standard> edited = dialog.Edited(problem)) return edited;
    dialogs_.ShowError(problem, kQcErrorCaption);
  }
  return std::nullopt;
}

void QcWindow::EditChosen() {
  if (!standard_) return;
  const std::optional<Standard> edited = RunEditDialog(*standard_);
  if (!edited) return;
  QualityControl* qc = session_.Quality();
  if (!qc) return;
  // Copied because the edit may rename the standard: the database entry and the active standard
  // are both found by the old name.
  const std::string before = standard_->name;
  const QcStatus status = qc->database().ReplaceStandard(before, *edited);
  Tell(status);
  if (!status.ok()) return;
  // The active standard judges with its new tolerance set (and name) from now on.
  const Standard* active = session_.activeStandard();
  if (active && active->name == before) session_.ActivateStandard(edited->name);
  // After a rename Reload() would look for the old name and find nothing. With the selection
  // cleared, Choose() then picks the standard by its new name.
  standards_->setCurrentItem(nullptr);
  Reload();
  Choose(edited->name);
}

void QcWindow::SetChosenActive(bool active) {
  if (!active || !standard_) {
    session_.DeactivateStandard();
  } else {
    Tell(session_.ActivateStandard(standard_->name));
  }
  // Sets the check box from the session's actual state, so it goes back to unticked when the
  // activation was refused and no standard is active.
  ShowChosen();
}

}  // namespace orvane
