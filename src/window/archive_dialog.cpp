/*
 * Dialog where the user picks an archive location, sees its passes in a table and builds an
 * ArchiveChoice from either the selected passes or an edited UTC date range. Archive work runs
 * through ArchiveWorker: OpenLocation opens the storage and lists its passes, and CountRange
 * counts the records in the edited range. Their results return through callbacks that compare a
 * captured generation_ or counting_ number with the current one, so an answer to a superseded
 * request is dropped. UpdateChoice is the hub. Changes of location, selection, mode or range all
 * rerun it to refresh the buttons and the choice text, and in range mode it restarts the timer
 * that triggers counting. Load accepts the dialog and emits LoadRequested; History emits
 * HistoryRequested for the opened location.
 */
#include "window/archive_dialog.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "window/archive_worker.h"
#include "window/pass_table_model.h"
#include "window/qt_text.h"
#include "window_logic/archive_texts.h"

namespace korvenix {
namespace {

constexpr QSize kDialogStartSize(860, 560);
constexpr int kCountDelayMs = 150;  // a range being typed is counted once it rests
// Pixels added to a text's width when sizing the table's columns.
constexpr int kCellPadding = 24;
// Pixels added to the font height for each table row.
constexpr int kRowPadding = 8;
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
// A sample in kTimeFormat's layout, measured to size the two time columns.
const char* const kWidestTime = "0000-00-00 00:00:00";

// UTC time spec keeps toSecsSinceEpoch and fromSecsSinceEpoch free of any local offset. The
// minimum stops both edits at epoch second 0.
QDateTimeEdit* MakeTimeEdit(const char* name, QWidget* parent) {
  auto* edit = new QDateTimeEdit(parent);
  edit->setObjectName(name);
  edit->setTimeSpec(Qt::UTC);
  edit->setDisplayFormat(kTimeFormat);
  edit->setCalendarPopup(true);
  edit->setMinimumDateTime(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
  return edit;
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Enter in the location field opens the archive; it must not load as well.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The worker and the model are parented to the dialog and live as long as it does. capacity_ is
// only used to decide whether a choice triggers the too-many-records warning.
ArchiveDialog::ArchiveDialog(std::function<QString()> chooseFile, int capacity, QWidget* parent)
    : QDialog(parent),
      chooseFile_(std::move(chooseFile)),
      capacity_(capacity),
      worker_(new ArchiveWorker(this)),
      model_(new PassTableModel(this)) {
  setObjectName("ArchiveDialog");
  setWindowTitle("Open Archive");
  BuildControls();
  resize(kDialogStartSize);
  // Single-shot, and every UpdateChoice stops it and may start it again. A count is therefore
  // started only once the range has stopped changing for kCountDelayMs.
  countLater_.setSingleShot(true);
  countLater_.setInterval(kCountDelayMs);
  connect(&countLater_, &QTimer::timeout, this, [this] { CountRange(); });
  // Any worker job that fails, whether opening, listing or counting, lands in ShowFault.
  connect(worker_, &ArchiveWorker::Failed, this, [this](const QString& why) { ShowFault(why); });
  UpdateChoice();
}

void ArchiveDialog::BuildControls() {
  state_ = new QLabel("Choose an archive: a file, a postgresql:// URI or a service name.", this);
  state_->setObjectName("ArchiveState");
  state_->setWordWrap(true);
  busy_ = new QProgressBar(this);
  busy_->setObjectName("ArchiveBusy");
  busy_->setRange(0, 0);  // no end known: it shows that work goes on
  busy_->setTextVisible(false);
  busy_->hide();

  table_ = new QTableView(this);
  table_->setObjectName("ArchivePasses");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->hide();
  // Rows get a fixed height: the font height plus kRowPadding.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(table_->font()).height() +
                                                  kRowPadding);
  table_->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metrics(table_->font());
  // Time columns fit the widest time text, and the two count columns fit the word "Telemetry",
  // each with kCellPadding added.
  const int timeWidth = metrics.horizontalAdvance(kWidestTime) + kCellPadding;
  const int countWidth = metrics.horizontalAdvance("Telemetry") + kCellPadding;
  for (const int column : {PassTableModel::kStart, PassTableModel::kEnd}) {
    table_->setColumnWidth(column, timeWidth);
  }
  for (const int column : {PassTableModel::kPower, PassTableModel::kTelemetry}) {
    table_->setColumnWidth(column, countWidth);
  }
  // The view's selection model exists only after setModel, so this connection has to follow it.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { PassesChosen(); });

  choiceText_ = new QLabel(this);
  choiceText_->setObjectName("ArchiveChoice");
  choiceText_->setWordWrap(true);
  tooMany_ = new QLabel(this);
  tooMany_->setObjectName("ArchiveTooMany");
  tooMany_->setWordWrap(true);
  tooMany_->setStyleSheet("color: #a00000");
  tooMany_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildLocationRow());
  layout->addWidget(state_);
  layout->addWidget(busy_);
  layout->addWidget(table_, 1);
  layout->addLayout(BuildRangeRows());
  layout->addWidget(choiceText_);
  layout->addWidget(tooMany_);
  layout->addLayout(BuildButtonRow());
}

// Both the Open button and Return in the field open the typed text. MakeButton turns off
// auto-default, so Return does not also press Load.
QLayout* ArchiveDialog::BuildLocationRow() {
  auto* label = new QLabel("&Archive:", this);
  locationField_ = new QLineEdit(this);
  locationField_->setObjectName("ArchiveLocation");
  locationField_->setPlaceholderText("file, postgresql:// URI or service name");
  label->setBuddy(locationField_);
  QPushButton* browse = MakeButton("&Browse\u2026", "ArchiveBrowse", this);
  QPushButton* open = MakeButton("&Open", "ArchiveOpen", this);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(open, &QPushButton::clicked, this, [this] { OpenLocation(locationField_->text()); });
  connect(locationField_, &QLineEdit::returnPressed, this,
          [this] { OpenLocation(locationField_->text()); });
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(locationField_, 1);
  row->addWidget(browse);
  row->addWidget(open);
  return row;
}

// Passes mode starts checked. The initial range covers the first UTC day after the epoch, from 0
// to kSecondsPerDay. Any edit of either time switches to range mode through RangeEdited.
// byRange_'s toggled signal fires on both check and uncheck, so flipping the mode either way
// reruns UpdateChoice.
QLayout* ArchiveDialog::BuildRangeRows() {
  byPasses_ = new QRadioButton("The &passes chosen in the table", this);
  byPasses_->setObjectName("ArchiveByPasses");
  byPasses_->setChecked(true);
  byRange_ = new QRadioButton("The &date range from", this);
  byRange_->setObjectName("ArchiveByRange");
  from_ = MakeTimeEdit("ArchiveFrom", this);
  to_ = MakeTimeEdit("ArchiveTo", this);
  SetRange(0, kSecondsPerDay);
  for (QDateTimeEdit* edit : {from_, to_}) {
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { RangeEdited(); });
  }
  connect(byRange_, &QRadioButton::toggled, this, [this] { UpdateChoice(); });
  auto* rows = new QGridLayout;
  rows->addWidget(byPasses_, 0, 0, 1, 5);
  rows->addWidget(byRange_, 1, 0);
  rows->addWidget(from_, 1, 1);
  rows->addWidget(new QLabel("to", this), 1, 2);
  rows->addWidget(to_, 1, 3);
  rows->addWidget(new QLabel("UTC (the end left out)", this), 1, 4);
  rows->setColumnStretch(5, 1);
  return rows;
}

QLayout* ArchiveDialog::BuildButtonRow() {
  history_ = MakeButton("&History\u2026", "ArchiveHistory", this);
  load_ = MakeButton("&Load", "ArchiveLoad", this);
  QPushButton* close = MakeButton("Close", "ArchiveClose", this);
  connect(history_, &QPushButton::clicked, this,
          [this] { emit HistoryRequested(Text(location_)); });
  // The choice is rebuilt at the moment of the click. accept() closes the dialog before
  // LoadRequested is emitted.
  connect(load_, &QPushButton::clicked, this, [this] {
    const auto choice = Choice();
    if (!choice) return;
    accept();
    emit LoadRequested(*choice);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(history_);
  row->addStretch();
  row->addWidget(load_);
  row->addWidget(close);
  return row;
}

// An empty path from the chooser leaves the field and the open archive untouched.
void ArchiveDialog::Browse() {
  const QString path = chooseFile_();
  if (path.isEmpty()) return;
  locationField_->setText(path);
  OpenLocation(path);
}

// Input that ArchiveLocationOf maps to an empty location is ignored, and the previous archive
// stays open. The field is rewritten only when its text differs beyond surrounding whitespace,
// which covers calls that come from outside the dialog.
void ArchiveDialog::OpenLocation(const QString& typed) {
  const std::string location = ArchiveLocationOf(Utf8(typed));
  if (location.empty()) return;
  if (locationField_->text().trimmed() != typed.trimmed()) locationField_->setText(typed);
  location_ = location;
  // opened_ is set before the listing finishes. History and range-mode loading are available at
  // once; only passes mode waits for the table.
  opened_ = true;
  readingPasses_ = true;
  // Each open bumps generation_. The listing callback below shows its passes only if no newer open
  // has started meanwhile.
  const int generation = ++generation_;
  // Clearing the table right away means passes of the previous archive cannot be chosen while the
  // new list is read.
  model_->SetPasses({});
  state_->setText("Reading the passes of " + Text(ShownLocation(location_)) + "\u2026");
  busy_->show();
  worker_->Open(location_);
  worker_->Run<std::vector<PassSummary>>(
      [](ArchiveStorage& storage) { return ListPasses(storage, TimeRange{}); },
      [this, generation](std::vector<PassSummary> passes) {
        if (generation == generation_) ShowPasses(std::move(passes));
      });
  UpdateChoice();
}

const std::vector<PassSummary>& ArchiveDialog::Passes() const {
  return model_->Passes();
}

// Fills the table from a finished listing and clears the busy state. It emits PassesRead so
// ArchiveCommands can refresh its commands.
void ArchiveDialog::ShowPasses(std::vector<PassSummary> passes) {
  readingPasses_ = false;
  busy_->hide();
  state_->setText(Text(ShownLocation(location_) + ": " + PassListText(passes)));
  if (!passes.empty()) {
    // The archive's whole span, whole UTC days, is the date range offered first.
    const std::int64_t first = passes.front().start;
    const std::int64_t last = passes.back().end;
    // The span is snapped to whole UTC days, from the front pass's start to the back pass's end.
    // For example, start 90000 becomes 86400, and end 100000 becomes 86400 + 86400 = 172800. An
    // end exactly on a day boundary still gains a day: 172800 becomes 259200.
    SetRange(first - first % kSecondsPerDay, last - last % kSecondsPerDay + kSecondsPerDay);
  }
  model_->SetPasses(std::move(passes));
  UpdateChoice();
  emit PassesRead();
}

// Drops the archive: clearing opened_ disables History and Load. It also emits PassesRead, so the
// commands outside refresh after a failure too.
void ArchiveDialog::ShowFault(const QString& message) {
  opened_ = false;
  readingPasses_ = false;
  busy_->hide();
  model_->SetPasses({});
  state_->setText(Text(ArchiveFaultText(location_, Utf8(message))));
  UpdateChoice();
  emit PassesRead();
}

// Choosing passes fills the date range with their span, which the user may then widen.
void ArchiveDialog::PassesChosen() {
  const std::vector<TimeRange> ranges = PassRanges(Passes(), ChosenRows());
  // The range is set from the first range's start to the last range's end. SetRange blocks the
  // edits' signals, so this does not switch to range mode.
  if (!ranges.empty()) SetRange(*ranges.front().from, *ranges.back().to);
  byPasses_->setChecked(true);
  UpdateChoice();
}

// Any user edit of either time selects range mode.
void ArchiveDialog::RangeEdited() {
  byRange_->setChecked(true);
  UpdateChoice();
}

std::vector<int> ArchiveDialog::ChosenRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  return rows;
}

// The end is left out, so equal or reversed times give no range. For example, from = to = 86400
// yields nullopt.
std::optional<TimeRange> ArchiveDialog::EditedRange() const {
  const std::int64_t from = from_->dateTime().toSecsSinceEpoch();
  const std::int64_t to = to_->dateTime().toSecsSinceEpoch();
  if (from >= to) return std::nullopt;
  return TimeRange{from, to};
}

// Set by the program, not edited: the choice stays what it is.
void ArchiveDialog::SetRange(std::int64_t from, std::int64_t to) {
  // The blockers keep dateTimeChanged from reaching RangeEdited, which would tick range mode. They
  // release when they leave scope.
  const QSignalBlocker quietFrom(from_);
  const QSignalBlocker quietTo(to_);
  from_->setDateTime(QDateTime::fromSecsSinceEpoch(from, Qt::UTC));
  to_->setDateTime(QDateTime::fromSecsSinceEpoch(to, Qt::UTC));
}

// Returns nullopt until an archive is opened, for an empty or reversed range, or when no rows are
// selected. Range mode does not need the pass list. The pass text reads "1 pass" or, for example,
// "3 passes".
std::optional<ArchiveChoice> ArchiveDialog::Choice() const {
  if (!opened_) return std::nullopt;
  if (byRange_->isChecked()) {
    const auto range = EditedRange();
    if (!range) return std::nullopt;
    return ArchiveChoice{location_, {*range}, DateRangeText(*range->from, *range->to)};
  }
  const std::vector<int> rows = ChosenRows();
  if (rows.empty()) return std::nullopt;
  const std::string what = std::to_string(rows.size()) + (rows.size() == 1 ? " pass" : " passes");
  return ArchiveChoice{location_, PassRanges(Passes(), rows), what};
}

void ArchiveDialog::UpdateChoice() {
  // Bumping counting_ invalidates any count still running, and stopping the timer cancels a
  // pending one. An earlier range's result is therefore never shown.
  ++counting_;
  countLater_.stop();
  tooMany_->hide();
  UpdateButtons();
  if (!opened_) return choiceText_->setText(QString());
  if (byRange_->isChecked()) {
    const auto range = EditedRange();
    if (!range) return choiceText_->setText("The range ends before it begins.");
    choiceText_->setText("Counting the records of " +
                         Text(DateRangeText(*range->from, *range->to)) + "\u2026");
    return countLater_.start();
  }
  const std::vector<int> rows = ChosenRows();
  if (rows.empty()) {
    return choiceText_->setText(
        "Choose one pass or several (Ctrl+click, Shift+click), or a date range.");
  }
  // In passes mode the counts are summed from the table's rows; the worker is not involved.
  // Choice() has a value here because opened_ is true and rows is not empty.
  std::int64_t power = 0;
  std::int64_t telemetry = 0;
  for (const int row : rows) {
    power += Passes()[static_cast<std::size_t>(row)].power;
    telemetry += Passes()[static_cast<std::size_t>(row)].telemetry;
  }
  ShowCounts(power, telemetry, Choice()->what);
}

// Checks the range and opened_ again at the moment the timer fires. The counting_ value is
// captured now, and the callback compares it, so only the latest range's counts are shown. Both
// counts run in one worker job; the label text is built here, on the GUI thread.
void ArchiveDialog::CountRange() {
  const auto range = EditedRange();
  if (!range || !opened_) return;
  const int counting = counting_;
  using Counts = std::pair<std::int64_t, std::int64_t>;
  worker_->Run<Counts>(
      [range = *range](ArchiveStorage& storage) {
        return Counts{storage.CountDecoded(RecordSet::kPower, range),
                      storage.CountDecoded(RecordSet::kTelemetry, range)};
      },
      [this, counting, what = DateRangeText(*range->from, *range->to)](Counts counts) {
        if (counting == counting_) ShowCounts(counts.first, counts.second, what);
      });
}

// Shared by both modes. The warning label appears only when TooManyRecordsText returns a text for
// these counts against capacity_.
void ArchiveDialog::ShowCounts(std::int64_t power, std::int64_t telemetry,
                               const std::string& what) {
  choiceText_->setText(Text(ChoiceText(what, power, telemetry)));
  const auto warning = TooManyRecordsText(power, telemetry, capacity_);
  tooMany_->setText(warning ? Text(*warning) : QString());
  tooMany_->setVisible(warning.has_value());
  emit ChoiceCounted();
}

// Load is enabled exactly when a choice can be built right now.
void ArchiveDialog::UpdateButtons() {
  history_->setEnabled(opened_);
  load_->setEnabled(Choice().has_value());
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_archive_dialog.cpp"
