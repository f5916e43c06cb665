#pragma once
// The chart of the history window: a channel over any span of an archive as a band from the least
// to the greatest value of each column of pixels, broken where no record falls for longer than
// the gap between passes, on a UTC time axis. The wheel zooms the time axis around the pointer,
// dragging pans it, a double click asks for the whole span; every change of the view is told
// (ViewChanged), so that the owner reads the history for it again. The value axis fits the band
// whenever a new history is set.

#include <qcustomplot.h>

#include "archive/history.h"

namespace korvenix {

class UtcAxisTicker;

class HistoryChart : public QCustomPlot {
  Q_OBJECT

 public:
  explicit HistoryChart(QWidget* parent = nullptr);

  // The history of channel to draw, in the view as it is; the value axis fits what is in view.
  void SetHistory(History history, int channel);
  const History& Shown() const { return history_; }
  int Channel() const { return channel_; }
  // The view's time span, in UTC seconds.
  void SetView(double lower, double upper);
  // Columns of pixels the plot spans: one history column each.
  int PlotPixels() const;
  // The band's points as drawn: the upper line (greatest values) and the lower one.
  QCPGraph* Highs() const { return graph(0); }
  QCPGraph* Lows() const { return graph(1); }
  // The tool tip at the pixel: the column's span, extremes and records (HistoryReadout).
  QString Readout(const QPoint& pixel) const;
  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

 signals:
  void ViewChanged(double lower, double upper);
  void WholeSpanRequested();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void FitValueAxis();
  void UpdateTickCount();

  QSharedPointer<UtcAxisTicker> ticker_;
  History history_;
  int channel_ = 0;
  char decimalSeparator_ = '.';
};

}  // namespace korvenix
