#pragma once
// The chart of the selected channel and of up to five more: one line per channel over the records
// of its set, bars or a line for a single channel, the rows' labels on the horizontal axis (a
// readable subset of those in view), a legend and a right-hand value axis for a second unit, the
// limit lines of the plotted channels, and a readout of the records under the pointer.
//
// The view: the wheel zooms around the pointer (with Ctrl the value axes only, with Shift the
// horizontal axis only), dragging pans, a rectangle drawn with the right button (or the left with
// Alt) zooms to it, a double click shows everything again. The context menu switches to the time
// axis (records at their reception time, UTC), places or hides the legend of several channels
// (above the plot area by default, where it covers no data) and asks for the chart's data or
// image to be saved; what is saved where is up to the owner (see ChartFiles).
//
// Bars are drawn as impulses of a graph as wide as the row spacing allows. A graph with adaptive
// sampling draws 10000 rows in a few milliseconds, where one bar object per row takes hundreds.

#include <optional>
#include <utility>
#include <vector>

#include <qcustomplot.h>
#include <QByteArray>

#include "config/limits_ini.h"
#include "export/series_csv.h"
#include "window_logic/chart_data.h"
#include "window_logic/image_format.h"
#include "window_logic/window_texts.h"

class QAction;
class QMenu;

namespace korvenix {

class RowAxisTicker;
class UtcAxisTicker;

// Where the legend of several channels stands: above the plot area, in a corner inside it, or
// nowhere.
enum class LegendPlace { kAbove, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kHidden };

class ChannelChart : public QCustomPlot {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  // One series without channel or times, in record order, the view reset.
  void Plot(ChartSeries series, bool bars);
  // The lines of data, the first being the selected channel, the view reset to all records.
  void SetChannels(ChartData lines, bool bars);
  // New lines in the same view: the horizontal range stays, the value axes fit the lines.
  void UpdateChannels(ChartData lines);
  // More records of the same lines, as a live session brings them: a view that showed all
  // records shows all of them again; one the user zoomed or panned stays.
  void AddRecords(ChartData lines);
  // Bars or a line (bars only for a single channel); the view stays.
  void SetBars(bool bars);
  // The time axis (UTC) or record order, as the context menu's check item; the view is reset.
  void SetTimeAxis(bool on);
  void SetLimits(const LimitsTable& limits);
  void SetLegendPlace(LegendPlace place);
  LegendPlace LegendPlacement() const { return legendPlace_; }
  // Everything in view, as a double click does.
  void ResetView();

  const ChartData& Data() const { return data_; }
  std::vector<int> Channels() const { return data_.Channels(); }
  int LineCount() const { return static_cast<int>(data_.lines.size()); }
  bool ShowsTimeAxis() const { return timeAxis_; }
  // The records inside the horizontal range in view, for "Save chart data as CSV".
  RecordRange VisibleRecords() const;
  // The chart as shown, encoded; nothing when the encoder fails.
  std::optional<QByteArray> ImageBytes(ImageFormat format);
  QMenu* ContextMenu() const { return menu_; }

  // Rows of the first (selected) channel.
  int RowCount() const;
  bool ShowsBars() const { return bars_; }
  double RowValue(int row) const;   // row 1..RowCount()
  QString RowLabel(int row) const;  // row 1..RowCount()
  QString RowDescription(int row) const;
  QStringList AxisLabels() const;        // the labels printed on the axis, left to right
  int RowAt(const QPoint& pixel) const;  // 0 when the pointer is over no record
  // The tool tip at the pixel: RowDescription for a single channel in record order, else the
  // record number, time text and every channel's value (in the time view the nearest record).
  QString Readout(const QPoint& pixel) const;

 signals:
  void StatusText(const QString& text);
  // The lines were set anew (their channels, or more records of them).
  void LinesChanged();
  void SaveDataRequested();
  void SaveImageRequested();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildContextMenu();
  void ShowContextMenu(const QPoint& globalPos);
  void RebuildGraphs();
  void LabelValueAxes();
  void PlaceLegend();
  void FillGraphs();
  bool DrawsImpulses() const;
  void FitValueAxes();
  QCPRange WholeKeyRange() const;
  void FitKeyAxis();
  std::vector<std::pair<double, QColor>> ShownLimits(const ChartLine& line) const;
  void UpdateLimitLines();
  void UpdateTickCounts();
  void UpdateBarPens();
  void ReportLeftOut();
  double PlotWidth() const;

  ChartData data_;
  bool bars_ = true;
  bool timeAxis_ = false;
  LegendPlace legendPlace_ = LegendPlace::kAbove;
  LimitsTable limits_{};
  QSharedPointer<RowAxisTicker> rowTicker_;
  QSharedPointer<UtcAxisTicker> timeTicker_;
  std::vector<QCPAbstractItem*> limitLines_;
  QMenu* menu_;
  QAction* timeAxisAction_;
  QAction* saveDataAction_;
  QAction* saveImageAction_;
  std::vector<std::pair<LegendPlace, QAction*>> legendActions_;
  QPoint pressPos_;
};

}  // namespace korvenix
