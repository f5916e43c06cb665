#pragma once
// The history window: one channel of a station archive over any span of it, months or years, as
// the least and greatest value per column of pixels (see HistoryChart), beside the main window.
// It reads through a connection of its own in a worker thread: the archive's span first, then the
// history of the view, again a moment after each zoom or pan so that dragging stays smooth. Only
// one read runs at a time, and what it reads grows with the chart's width, never with the
// archive: the whole archive is never in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QTimer>
#include <QWidget>

#include "archive/history.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace korvenix {

class ArchiveWorker;
class HistoryChart;

// How long the view must rest after a zoom or pan step before it is read again.
inline constexpr int kHistorySettleMs = 120;

class HistoryWindow : public QWidget {
  Q_OBJECT

 public:
  HistoryWindow(const std::string& location, int channel, char decimalSeparator,
                QWidget* parent = nullptr);

  // The channel shown ("HistoryChannel"), read again at once.
  void SetChannel(int channel);
  int Channel() const;
  // The archive's whole span, read at once, as a double click or "Whole span" asks.
  void ShowWholeSpan();
  // The archive's first and last record time; none before it is known or when it has none.
  const std::optional<std::pair<std::int64_t, std::int64_t>>& Span() const { return span_; }
  HistoryChart* Chart() const { return chart_; }
  // How many histories were read and drawn since the window opened.
  int Reads() const { return reads_; }

 signals:
  // A history read for the view has been drawn, or the view holds nothing of the archive.
  void Drawn();

 private:
  void BuildControls();
  // What one read brings: the history, and the records in the view it was read for.
  struct Drawing {
    History history;
    std::int64_t records = 0;
  };

  void Request();
  void Draw(Drawing drawing, int channel);
  void ShowInfo(const QString& text);

  std::string location_;
  ArchiveWorker* worker_;
  QComboBox* channels_ = nullptr;
  QPushButton* wholeSpan_ = nullptr;
  HistoryChart* chart_ = nullptr;
  QLabel* info_ = nullptr;
  QTimer settle_;
  std::optional<std::pair<std::int64_t, std::int64_t>> span_;
  bool reading_ = false;
  bool readAgain_ = false;  // the view changed while a read ran
  int reads_ = 0;
};

}  // namespace korvenix
