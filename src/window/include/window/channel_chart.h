#pragma once
// The chart of the selected channel: one row per record, bars or a line, the rows' labels on the
// horizontal axis (a readable subset when there are many), and a tool tip with the record number,
// label and value of the row under the pointer.
//
// Bars are drawn as impulses of a graph as wide as the row spacing allows. A graph with adaptive
// sampling draws 10000 rows in a few milliseconds, where one bar object per row takes hundreds.

#include <string>
#include <vector>

#include <qcustomplot.h>

#include "window_logic/window_texts.h"

namespace korvenix {

class ChannelChart : public QCustomPlot {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  // Replaces the rows and redraws.
  void Plot(ChartSeries series, bool bars);

  int RowCount() const { return static_cast<int>(series_.values.size()); }
  bool ShowsBars() const { return bars_; }
  double RowValue(int row) const;   // row 1..RowCount()
  QString RowLabel(int row) const;  // row 1..RowCount()
  QString RowDescription(int row) const;
  QStringList AxisLabels() const;        // the labels printed on the axis, left to right
  int RowAt(const QPoint& pixel) const;  // 0 when the pointer is over no row

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateAxes();
  double PlotWidth() const;

  QCPGraph* graph_;
  QSharedPointer<QCPAxisTickerText> ticker_;
  ChartSeries series_;
  bool bars_ = true;
};

}  // namespace korvenix
