#pragma once
// File > Open Archive…: where the archive is, its passes, and the choice of records to load.
//
// The location field takes an archive's file (Browse… opens the file dialog), a PostgreSQL
// connection URI ("postgresql://...", the Unix-socket form too) or a libpq service name; Open (or
// Enter in the field) reads the archive's passes in a worker thread, while the window goes on
// answering. The table lists them (start, end, records of each set, stations); the user chooses
// one pass, several (Ctrl+click, Shift+click), or a date range in UTC, and reads below the table
// what the choice holds, with a warning when a set holds more records than the window takes.
// Load hands the choice over; History… asks for the archive's channel history.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>

#include "archive/archive_tables.h"
#include "archive/archive_types.h"

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace korvenix {

class ArchiveWorker;
class PassTableModel;

// What to load: the archive, its ranges in time order, and how the choice is named ("3 passes",
// or the date range).
struct ArchiveChoice {
  std::string location;
  std::vector<TimeRange> ranges;
  std::string what;
};

class ArchiveDialog : public QDialog {
  Q_OBJECT

 public:
  // chooseFile asks for an archive's file (Browse…); an empty answer changes nothing. capacity:
  // the records of a set the window takes.
  ArchiveDialog(std::function<QString()> chooseFile, int capacity, QWidget* parent = nullptr);

  // Opens what the location field holds, as typed (see ArchiveLocationOf), and reads its passes.
  void OpenLocation(const QString& typed);
  // The location whose passes are shown; empty before the first.
  const std::string& Location() const { return location_; }
  bool IsReadingPasses() const { return readingPasses_; }
  const std::vector<PassSummary>& Passes() const;
  // The choice as Load hands it over; none when nothing is chosen.
  std::optional<ArchiveChoice> Choice() const;

 signals:
  // The table shows the passes, or the dialog says why it cannot.
  void PassesRead();
  // The text of the choice is complete (a date range's records are counted in the worker).
  void ChoiceCounted();
  void LoadRequested(const ArchiveChoice& choice);
  void HistoryRequested(const QString& location);

 private:
  void BuildControls();
  QLayout* BuildLocationRow();
  QLayout* BuildRangeRows();
  QLayout* BuildButtonRow();
  void Browse();
  void ShowPasses(std::vector<PassSummary> passes);
  void ShowFault(const QString& message);
  void PassesChosen();
  void RangeEdited();
  void UpdateChoice();
  void CountRange();
  void ShowCounts(std::int64_t power, std::int64_t telemetry, const std::string& what);
  std::vector<int> ChosenRows() const;
  std::optional<TimeRange> EditedRange() const;
  void SetRange(std::int64_t from, std::int64_t to);
  void UpdateButtons();

  std::function<QString()> chooseFile_;
  int capacity_;
  ArchiveWorker* worker_;
  PassTableModel* model_;
  QLineEdit* locationField_ = nullptr;
  QLabel* state_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QTableView* table_ = nullptr;
  QRadioButton* byPasses_ = nullptr;
  QRadioButton* byRange_ = nullptr;
  QDateTimeEdit* from_ = nullptr;
  QDateTimeEdit* to_ = nullptr;
  QLabel* choiceText_ = nullptr;
  QLabel* tooMany_ = nullptr;
  QPushButton* history_ = nullptr;
  QPushButton* load_ = nullptr;
  QTimer countLater_;

  std::string location_;
  bool opened_ = false;  // the worker opened location_ (or is opening it)
  bool readingPasses_ = false;
  int generation_ = 0;  // of the location in the worker: older answers are dropped
  int counting_ = 0;    // of the range whose records are counted
};

}  // namespace korvenix
