/*
 * A QCustomPlot chart of the record lines held in data_. Data arrives through Plot, SetChannels,
 * UpdateChannels or AddRecords. Each of them rebuilds one graph per line, fills its points by
 * record number or by UTC time, and then either resets the whole view or keeps the current key
 * range. The key axis switches between a row ticker and a UTC ticker. Lines flagged for the right
 * axis are drawn against yAxis2, and each value axis fits its data plus the limit marks near that
 * data. Legend place, limit dashes, bar widths and tick counts are recomputed from data_ and the
 * plot width. The mouse handlers add wheel zoom with modifiers, a zoom rectangle on right drag or
 * Alt+left drag, the context menu on right-click release, reset on double click, and tooltips that
 * read out the record under the pointer.
 */
#include "window/channel_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QActionGroup>
#include <QBuffer>
#include <QHelpEvent>
#include <QMenu>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QToolTip>

#include "chart_tickers.h"
#include "window/qt_text.h"
#include "window_logic/chart_views.h"

namespace korvenix {
namespace {

// The first line keeps the chart's colour of a single channel.
const std::array<QColor, kMostChartChannels> kLineColours = {
    QColor(0, 84, 166),  QColor(0, 140, 70),  QColor(128, 60, 170),
    QColor(0, 140, 150), QColor(150, 90, 40), QColor(190, 0, 120)};
// Dash colours for the red and yellow limit marks.
const QColor kRedLimit(210, 0, 0);
const QColor kYellowLimit(170, 140, 0);

constexpr double kBarFill = 0.7;         // share of the row spacing a bar covers
constexpr int kLabelSpacingPixels = 64;  // room for one "hh:mm:ss" label on the axis
constexpr int kMinimumLeftMargin = 36;   // value axis and borders, before the first layout
// Each 120-unit wheel step scales the zoomed axes' ranges by this factor; wheelEvent shows the
// arithmetic.
constexpr double kZoomPerWheelStep = 0.85;
constexpr int kClickSlackPixels = 3;  // QCustomPlot's own limit between a click and a drag
// Share of the time span added as padding on each side of the time axis, never less than
// kSmallestTimeMargin.
constexpr double kTimeMarginShare = 0.02;
constexpr int kLegendColumns = 3;  // above the plot: six channels in two rows

// One legend menu entry: its place, its menu text, its object name and the inset corner used for
// that place. kAbove needs no corner. kHidden still has one, because the legend stays in a layout
// while it is hidden.
struct LegendChoice {
  LegendPlace place;
  const char* text;
  const char* name;
  Qt::Alignment corner;  // inside the plot area
};
const LegendChoice kLegendChoices[] = {
    {LegendPlace::kAbove, "Above the chart", "LegendAbove", {}},
    {LegendPlace::kTopLeft, "Top left", "LegendTopLeft", Qt::AlignTop | Qt::AlignLeft},
    {LegendPlace::kTopRight, "Top right", "LegendTopRight", Qt::AlignTop | Qt::AlignRight},
    {LegendPlace::kBottomLeft, "Bottom left", "LegendBottomLeft", Qt::AlignBottom | Qt::AlignLeft},
    {LegendPlace::kBottomRight, "Bottom right", "LegendBottomRight",
     Qt::AlignBottom | Qt::AlignRight},
    {LegendPlace::kHidden, "Hidden", "LegendHidden", Qt::AlignTop | Qt::AlignRight},
};
// Least padding, in time-axis seconds, on each side of the time span. A 600-second span would get
// 2% of 600 = 12, so 30 is used instead. A 10000-second span gets 200.
constexpr double kSmallestTimeMargin = 30;

// The text shown when no record lies under the pointer.
QString ToolTipText() {
  return QStringLiteral("graphical value");
}

// Starts inverted, with lowest at +inf and highest at -inf, so the first value sets both ends and
// IsEmpty holds until then. NaN values are skipped so gaps cannot upset the bounds. For example,
// Add(3), Add(NaN) and Add(-1) leave the extent at [-1, 3].
struct Extent {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();

  void Add(double value) {
    if (std::isnan(value)) return;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  void Add(const std::optional<double>& value) {
    if (value) Add(*value);
  }
  bool IsEmpty() const { return lowest > highest; }
};

}  // namespace

ChannelChart::ChannelChart(QWidget* parent)
    : QCustomPlot(parent),
      rowTicker_(new RowAxisTicker),
      timeTicker_(new UtcAxisTicker),
      menu_(new QMenu(this)) {
  setToolTip(ToolTipText());
  setNotAntialiasedElements(QCP::aeAll);
  setPlottingHint(QCP::phCacheLabels, true);
  xAxis->setTicker(rowTicker_);
  xAxis->setSubTicks(false);
  QFont small = font();
  small.setPointSizeF(7.5);
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) {
    axis->setTickLabelFont(small);
    axis->setLabelFont(small);
  }
  legend->setFont(small);
  legend->setBrush(QColor(255, 255, 255, 210));
  xAxis->grid()->setVisible(false);
  // Room for half a row label left of the first row: a label that would reach past the widget's
  // edge is not drawn at all.
  axisRect()->setMinimumMargins(QMargins(kMinimumLeftMargin, 10, 10, 10));

  setInteraction(QCP::iRangeDrag, true);
  axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
  // A drag pans the key axis and both value axes together, so the left and right scales keep
  // moving in step.
  axisRect()->setRangeDragAxes({xAxis}, {yAxis, yAxis2});
  axisRect()->setRangeZoomAxes({xAxis}, {yAxis, yAxis2});
  // Every key-range change (drag, wheel, rectangle or reset) recomputes the bar widths, because a
  // bar's pixel width depends on how many rows are visible.
  connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { UpdateBarPens(); });
  BuildContextMenu();
  // With data_ still empty, the key range and both value ranges start at 0 to 1.
  RebuildGraphs();
  FitKeyAxis();
  FitValueAxes();
}

// The legend entries are exclusive within one action group, and they are also kept in
// legendActions_ so SetLegendPlace can sync their checks. The save entries only emit signals; the
// saving happens in whoever connects to them.
void ChannelChart::BuildContextMenu() {
  menu_->setObjectName("ChartMenu");
  timeAxisAction_ = menu_->addAction("Time axis (UTC)", this, [this](bool on) { SetTimeAxis(on); });
  timeAxisAction_->setObjectName("TimeAxisAction");
  timeAxisAction_->setCheckable(true);
  QAction* whole = menu_->addAction("Whole range", this, [this] { ResetView(); });
  whole->setObjectName("WholeRangeAction");
  QMenu* legendMenu = menu_->addMenu("Legend");
  legendMenu->setObjectName("LegendMenu");
  auto* legendGroup = new QActionGroup(legendMenu);
  for (const LegendChoice& choice : kLegendChoices) {
    QAction* action = legendMenu->addAction(
        choice.text, this, [this, place = choice.place] { SetLegendPlace(place); });
    action->setObjectName(choice.name);
    action->setCheckable(true);
    action->setChecked(choice.place == legendPlace_);
    legendGroup->addAction(action);
    legendActions_.emplace_back(choice.place, action);
  }
  menu_->addSeparator();
  saveDataAction_ =
      menu_->addAction("Save chart data as CSV\u2026", this, [this] { emit SaveDataRequested(); });
  saveDataAction_->setObjectName("SaveDataAction");
  saveImageAction_ =
      menu_->addAction("Save chart image\u2026", this, [this] { emit SaveImageRequested(); });
  saveImageAction_->setObjectName("SaveImageAction");
}

void ChannelChart::ShowContextMenu(const QPoint& globalPos) {
  // A plain series (Plot) has no channel and no times; a save needs someone to do it.
  const bool channels = !data_.lines.empty() && data_.lines.front().channel >= 0;
  // The time-axis entry stays enabled while the time axis is on, so it can always be turned back
  // off.
  timeAxisAction_->setEnabled(channels || timeAxis_);
  saveDataAction_->setEnabled(
      channels && isSignalConnected(QMetaMethod::fromSignal(&ChannelChart::SaveDataRequested)));
  saveImageAction_->setEnabled(
      isSignalConnected(QMetaMethod::fromSignal(&ChannelChart::SaveImageRequested)));
  menu_->popup(globalPos);
}

void ChannelChart::Plot(ChartSeries series, bool bars) {
  // A plain series is converted to ChartData and then takes the same full-reset path as
  // SetChannels.
  SetChannels(ChartDataOfSeries(std::move(series)), bars);
}

void ChannelChart::SetChannels(ChartData lines, bool bars) {
  data_ = std::move(lines);
  bars_ = bars;
  RebuildGraphs();
  ResetView();
  // Only the time axis leaves records out, namely those whose times are unreadable, so only then
  // is the count reported.
  if (timeAxis_) ReportLeftOut();
}

// Keeps the user's pan and zoom on the key axis while the values are refitted. RebuildGraphs does
// not redraw, so the explicit replot is needed.
void ChannelChart::UpdateChannels(ChartData lines) {
  const QCPRange keys = xAxis->range();
  data_ = std::move(lines);
  RebuildGraphs();
  FitValueAxes();
  xAxis->setRange(keys);
  replot();
  if (timeAxis_) ReportLeftOut();
}

void ChannelChart::AddRecords(ChartData lines) {
  // If the user has moved away from the whole range, that view is kept. Otherwise the view follows
  // the data out to its new whole range. The comparison is on exact range values.
  if (xAxis->range() != WholeKeyRange()) return UpdateChannels(std::move(lines));
  data_ = std::move(lines);
  RebuildGraphs();
  ResetView();
  if (timeAxis_) ReportLeftOut();
}

// The graphs are kept and only refilled, because the bar setting changes both the time-axis points
// and the value-axis span.
void ChannelChart::SetBars(bool bars) {
  bars_ = bars;
  FillGraphs();
  FitValueAxes();
  UpdateBarPens();
  replot();
}

void ChannelChart::SetTimeAxis(bool on) {
  // The action is checked before the early return, so the menu matches even when this is called
  // from code with an unchanged value.
  timeAxisAction_->setChecked(on);
  if (on == timeAxis_) return;
  timeAxis_ = on;
  xAxis->setTicker(on ? QSharedPointer<QCPAxisTicker>(timeTicker_)
                      : QSharedPointer<QCPAxisTicker>(rowTicker_));
  xAxis->setLabel(on ? QStringLiteral("UTC") : QString());
  // The points are refilled in the new key units (seconds or row numbers), and the view is reset
  // because the old key range means nothing in the new units.
  FillGraphs();
  ResetView();
  if (on) ReportLeftOut();
}

void ChannelChart::SetLegendPlace(LegendPlace place) {
  legendPlace_ = place;
  for (const auto& [choice, action] : legendActions_) action->setChecked(choice == place);
  PlaceLegend();
  replot();
}

// The legend stays in a layout wherever it stands (the chart's layouts own it): a row of its own
// above the plot area, or the plot area's corner.
void ChannelChart::PlaceLegend() {
  // The legend appears only when more than one line is drawn.
  const bool several = data_.lines.size() > 1;
  const bool above = several && legendPlace_ == LegendPlace::kAbove;
  // take() detaches the legend from its current layout without deleting it. simplify() then
  // removes the empty row left behind by an earlier above-the-plot placement.
  if (legend->layout() != nullptr) legend->layout()->take(legend);
  plotLayout()->simplify();
  if (above) {
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, legend);
    // The tiny stretch factor keeps the legend row at its least height and leaves the rest to the
    // plot.
    plotLayout()->setRowStretchFactor(0, 0.001);
    legend->setWrap(kLegendColumns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  } else {
    // With a single line and kAbove chosen, the legend lands in the inset at kAbove's empty
    // corner; it is hidden in that case.
    const auto choice =
        std::find_if(std::begin(kLegendChoices), std::end(kLegendChoices),
                     [this](const LegendChoice& c) { return c.place == legendPlace_; });
    axisRect()->insetLayout()->addElement(legend, choice->corner);
    legend->setWrap(0);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
  }
  legend->setVisible(several && legendPlace_ != LegendPlace::kHidden);
}

// The limit dashes and the value ranges both depend on the limits table, so both are redone.
void ChannelChart::SetLimits(const LimitsTable& limits) {
  limits_ = limits;
  UpdateLimitLines();
  FitValueAxes();
  replot();
}

void ChannelChart::ResetView() {
  // The tick counts come first because they depend on the plot width, not on the data.
  UpdateTickCounts();
  FitKeyAxis();
  FitValueAxes();
  UpdateBarPens();
  replot();
}

void ChannelChart::RebuildGraphs() {
  // Graphs are made in the order of data_.lines, so graph(i) matches line i, as FillGraphs and
  // UpdateBarPens assume. Colours wrap around the colour table when there are more lines than
  // colours.
  clearGraphs();
  for (std::size_t i = 0; i < data_.lines.size(); ++i) {
    const ChartLine& line = data_.lines[i];
    QCPGraph* graph = addGraph(xAxis, data_.OnRightAxis(line) ? yAxis2 : yAxis);
    graph->setAdaptiveSampling(true);
    graph->setName(Text(line.caption));
    graph->setPen(QPen(kLineColours[i % kLineColours.size()]));
  }
  LabelValueAxes();
  // Row labels come from the first line's records. A null pointer clears them when there are no
  // lines.
  rowTicker_->SetLabels(data_.lines.empty() ? nullptr
                                            : &data_.RecordsOf(data_.lines.front()).labels);
  FillGraphs();
  UpdateLimitLines();
  emit LinesChanged();
}

// A single channel is named by the frame's caption; several get a legend and their units.
void ChannelChart::LabelValueAxes() {
  const bool several = data_.lines.size() > 1;
  PlaceLegend();
  // With several lines, the left axis is labelled with the first line's unit. The right axis, when
  // used, takes the unit of the first right-axis line.
  yAxis->setLabel(several ? Text(data_.lines.front().unit) : QString());
  const auto right =
      std::find_if(data_.lines.begin(), data_.lines.end(),
                   [this](const ChartLine& line) { return data_.OnRightAxis(line); });
  const bool hasRight = right != data_.lines.end();
  yAxis2->setVisible(hasRight);
  yAxis2->setTickLabels(hasRight);
  yAxis2->setLabel(hasRight ? Text(right->unit) : QString());
}

// Bars are drawn only for a single line; with several lines the bar setting has no effect.
bool ChannelChart::DrawsImpulses() const {
  return bars_ && data_.lines.size() == 1;
}

void ChannelChart::FillGraphs() {
  const bool impulses = DrawsImpulses();
  for (std::size_t i = 0; i < data_.lines.size(); ++i) {
    const ChartLine& line = data_.lines[i];
    QVector<QCPGraphData> points;
    // In time mode the points come from TimeViewPoints, which is told whether lines rather than
    // impulses are drawn.
    if (timeAxis_) {
      for (const TimePoint& point : TimeViewPoints(data_, line, !impulses)) {
        points.push_back(QCPGraphData(point.seconds, point.value));
      }
    } else {
      // In row mode the key is the 1-based record number. For example, values [5, 7] become points
      // (1, 5) and (2, 7).
      points.resize(static_cast<qsizetype>(line.values.size()));
      for (qsizetype r = 0; r < points.size(); ++r) {
        points[r] =
            QCPGraphData(static_cast<double>(r + 1), line.values[static_cast<std::size_t>(r)]);
      }
    }
    QCPGraph* graph = this->graph(static_cast<int>(i));
    // The true flag tells QCustomPlot that the points are already sorted by key, so it skips
    // sorting them.
    graph->data()->set(points, true);
    graph->setLineStyle(impulses ? QCPGraph::lsImpulse : QCPGraph::lsLine);
  }
}

// In row mode the range extends half a row beyond each end so the first and last bars show whole.
// For example, 3 rows give 0.5 to 3.5. With no rows, or no time span, the range falls back to 0 to
// 1.
QCPRange ChannelChart::WholeKeyRange() const {
  if (!timeAxis_) {
    const int rows = data_.RecordCount();
    return rows > 0 ? QCPRange(0.5, rows + 0.5) : QCPRange(0, 1);
  }
  const auto span = TimeSpan(data_);
  if (!span) return QCPRange(0, 1);
  const double margin =
      std::max(kSmallestTimeMargin, (span->second - span->first) * kTimeMarginShare);
  return QCPRange(span->first - margin, span->second + margin);
}

void ChannelChart::FitKeyAxis() {
  xAxis->setRange(WholeKeyRange());
}

// The limits of the line's channel that are drawn: those near its data (LimitNearData).
std::vector<std::pair<double, QColor>> ChannelChart::ShownLimits(const ChartLine& line) const {
  std::vector<std::pair<double, QColor>> shown;
  // A line with a negative channel, such as a plain series, has no limits.
  if (line.channel < 0) return shown;
  Extent values;
  for (const double value : line.values) values.Add(value);
  // Limits are looked up by the line's channel and checked in the order red low, yellow low,
  // yellow high, red high.
  const ChannelLimits& limits = limits_[static_cast<std::size_t>(line.channel)];
  const std::pair<std::optional<double>, QColor> marks[] = {{limits.redLow, kRedLimit},
                                                            {limits.yellowLow, kYellowLimit},
                                                            {limits.yellowHigh, kYellowLimit},
                                                            {limits.redHigh, kRedLimit}};
  for (const auto& [limit, colour] : marks) {
    if (limit && LimitNearData(*limit, values.lowest, values.highest))
      shown.emplace_back(*limit, colour);
  }
  return shown;
}

// Each value axis is fitted separately. Its extent also includes the limits shown for its lines,
// so their dashes stay in view. An axis with no values gets 0 to 1.
void ChannelChart::FitValueAxes() {
  Extent left;
  Extent right;
  for (const ChartLine& line : data_.lines) {
    Extent& extent = data_.OnRightAxis(line) ? right : left;
    for (const double value : line.values) extent.Add(value);
    for (const auto& [limit, colour] : ShownLimits(line)) extent.Add(limit);
  }
  const bool impulses = DrawsImpulses();
  for (auto [axis, extent] : {std::pair{yAxis, left}, std::pair{yAxis2, right}}) {
    if (extent.IsEmpty()) {
      axis->setRange(0, 1);
      continue;
    }
    const ValueSpan span = ValueAxisSpan(extent.lowest, extent.highest, impulses);
    axis->setRange(span.lower, span.upper);
  }
}

void ChannelChart::UpdateLimitLines() {
  // The earlier dashes are removed before new ones are made, so repeated calls do not pile up
  // items.
  for (QCPAbstractItem* item : limitLines_) removeItem(item);
  limitLines_.clear();
  for (const ChartLine& line : data_.lines) {
    QCPAxis* valueAxis = data_.OnRightAxis(line) ? yAxis2 : yAxis;
    for (const auto& [limit, colour] : ShownLimits(line)) {
      auto* mark = new QCPItemStraightLine(this);
      mark->setClipAxisRect(axisRect());
      // A straight line through keys 0 and 1 at the same value extends across the whole plot. It
      // is placed against the line's own value axis and clipped to the axis rectangle.
      for (QCPItemPosition* end : {mark->point1, mark->point2}) end->setAxes(xAxis, valueAxis);
      mark->point1->setCoords(0, limit);
      mark->point2->setCoords(1, limit);
      mark->setPen(QPen(colour, 1, Qt::DashLine));
      limitLines_.push_back(mark);
    }
  }
}

double ChannelChart::PlotWidth() const {
  const int laidOut = axisRect()->width();
  // Before the first layout the axis rectangle is 0 wide, so the width is estimated as the widget
  // width minus kAxisMarginPixels, at least 1.
  return laidOut > 0 ? laidOut : std::max(1, width() - kAxisMarginPixels);
}

void ChannelChart::UpdateTickCounts() {
  const int width = static_cast<int>(PlotWidth());
  // One label per kLabelSpacingPixels of width, at least 2. For example, a 640-pixel plot gets 10
  // row ticks.
  rowTicker_->setTickCount(std::max(2, width / kLabelSpacingPixels));
  timeTicker_->setTickCount(std::max(2, width / kTimeLabelSpacingPixels));
}

void ChannelChart::UpdateBarPens() {
  if (!DrawsImpulses() || graphCount() == 0) return;
  double width = 1.0;
  if (!timeAxis_) {
    const double rowPixels = PlotWidth() / std::max(1.0, xAxis->range().size());
    width = std::max(1.0, rowPixels * kBarFill);
  }
  QPen pen = graph(0)->pen();
  pen.setWidthF(width);
  graph(0)->setPen(pen);
}

void ChannelChart::ReportLeftOut() {
  int leftOut = 0;
  // Each record set counts once, and only if at least one drawn line comes from it.
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    const bool plotted = std::any_of(data_.lines.begin(), data_.lines.end(),
                                     [set](const ChartLine& line) { return line.set == set; });
    if (plotted) leftOut += data_.RecordsOf(set).unreadableTimes;
  }
  if (leftOut > 0) emit StatusText(Text(LeftOutOfTimeAxisText(leftOut)));
}

RecordRange ChannelChart::VisibleRecords() const {
  const QCPRange keys = xAxis->range();
  // Maps the current key range to records, reading the keys as seconds on the time axis and as row
  // numbers otherwise.
  return timeAxis_ ? RecordsInTimeRange(data_, keys.lower, keys.upper)
                   : RecordsInRowRange(data_, keys.lower, keys.upper);
}

// Renders at the widget's current size. PNG goes through a pixmap; PDF and SVG are drawn
// vectorized through QCPPainter, and any format that is neither PNG nor PDF takes the SVG branch.
// Returns nullopt if rendering fails or writes no bytes.
std::optional<QByteArray> ChannelChart::ImageBytes(ImageFormat format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const int w = width();
  const int h = height();
  bool ok = false;
  if (format == ImageFormat::kPng) {
    ok = toPixmap(w, h).save(&buffer, "PNG");
  } else if (format == ImageFormat::kPdf) {
    // One page the chart's size, a pixel a point.
    QPdfWriter pdf(&buffer);
    // At 72 dots per inch one pixel is one point, which matches the page size given in points.
    pdf.setResolution(72);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QCPPainter painter(&pdf);
    painter.setMode(QCPPainter::pmVectorized);
    toPainter(&painter, w, h);
    ok = painter.end();
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(w, h));
    svg.setViewBox(QRect(0, 0, w, h));
    QCPPainter painter(&svg);
    painter.setMode(QCPPainter::pmVectorized);
    toPainter(&painter, w, h);
    ok = painter.end();
  }
  if (!ok || bytes.isEmpty()) return std::nullopt;
  return bytes;
}

int ChannelChart::RowCount() const {
  // The rows are those of the first line.
  return data_.lines.empty() ? 0 : static_cast<int>(data_.lines.front().values.size());
}

double ChannelChart::RowValue(int row) const {
  // Rows are 1-based. at() throws std::out_of_range for a row outside the first line's values.
  return data_.lines.front().values.at(static_cast<std::size_t>(row - 1));
}

QString ChannelChart::RowLabel(int row) const {
  return ReceivedText(
      data_.RecordsOf(data_.lines.front()).labels.at(static_cast<std::size_t>(row - 1)));
}

QString ChannelChart::RowDescription(int row) const {
  QString text = QStringLiteral("record %1").arg(row);
  const QString label = RowLabel(row);
  // The label is added only when it says more than the row number. For example, row 4 labelled "4"
  // gives "record 4:  " followed by the value, shown with up to 10 significant digits.
  if (!label.isEmpty() && label != QString::number(row)) text += "  " + label;
  return text + ":  " + QString::number(RowValue(row), 'g', 10);
}

QStringList ChannelChart::AxisLabels() const {
  return xAxis->tickVectorLabels();
}

int ChannelChart::RowAt(const QPoint& pixel) const {
  // Returns 0 for no record: when no lines are drawn or the pixel lies outside the axis rectangle.
  if (data_.lines.empty() || !axisRect()->rect().contains(pixel)) return 0;
  const double key = xAxis->pixelToCoord(pixel.x());
  if (timeAxis_) return NearestRecordInTime(data_.RecordsOf(data_.lines.front()), key);
  // The key is rounded to the nearest row, so 2.4 becomes row 2. The result must lie between 1 and
  // RecordCount.
  const int row = static_cast<int>(std::lround(key));
  return row >= 1 && row <= data_.RecordCount() ? row : 0;
}

QString ChannelChart::Readout(const QPoint& pixel) const {
  const int row = RowAt(pixel);
  if (row == 0) return ToolTipText();
  if (timeAxis_) return ReceivedText(TimeReadout(data_, xAxis->pixelToCoord(pixel.x())));
  // A single line in row mode gets RowDescription; several lines get one readout of every line at
  // that row.
  if (data_.lines.size() == 1) return RowDescription(row);
  return ReceivedText(RecordReadout(data_, row));
}

bool ChannelChart::event(QEvent* event) {
  // ToolTip events are answered with a readout for the pointer's position, computed fresh on every
  // hover. Returning true stops the default handling.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), Readout(help->pos()), this);
    return true;
  }
  return QCustomPlot::event(event);
}

void ChannelChart::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  // Tick counts and bar widths both depend on the plot width.
  UpdateTickCounts();
  UpdateBarPens();
}

void ChannelChart::wheelEvent(QWheelEvent* event) {
  // Some systems turn the wheel sideways while Shift is held.
  const QPoint delta = event->angleDelta();
  // A standard wheel notch is 120 units, so one notch is one step.
  const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
  const Qt::KeyboardModifiers keys = event->modifiers();
  // Ctrl keeps the key axis fixed, zooming only the values, and Shift keeps the value axes fixed.
  const bool zoomKeys = !keys.testFlag(Qt::ControlModifier);
  const bool zoomValues = !keys.testFlag(Qt::ShiftModifier);
  // One notch forward gives 0.85, shrinking the range (zooming in); one notch back gives 1/0.85,
  // about 1.18. Each axis scales about the coordinate under the pointer.
  const double factor = std::pow(kZoomPerWheelStep, steps);
  const QPointF at = event->position();
  if (zoomKeys) xAxis->scaleRange(factor, xAxis->pixelToCoord(at.x()));
  if (zoomValues) {
    for (QCPAxis* axis : {yAxis, yAxis2}) axis->scaleRange(factor, axis->pixelToCoord(at.y()));
  }
  // A queued replot merges the redraws of quick successive wheel steps.
  replot(rpQueuedReplot);
  event->accept();
}

void ChannelChart::mousePressEvent(QMouseEvent* event) {
  pressPos_ = event->pos();
  const bool rectangle =
      event->button() == Qt::RightButton ||
      (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::AltModifier));
  // The mode is chosen before the base class sees the press. A right press or Alt+left press then
  // starts a zoom rectangle, while a plain left drag pans.
  setSelectionRectMode(rectangle ? QCP::srmZoom : QCP::srmNone);
  QCustomPlot::mousePressEvent(event);
}

void ChannelChart::mouseReleaseEvent(QMouseEvent* event) {
  QCustomPlot::mouseReleaseEvent(event);
  // A release within kClickSlackPixels (Manhattan distance) of the press counts as a click; a
  // longer right drag has drawn a zoom rectangle instead.
  const bool click = (event->pos() - pressPos_).manhattanLength() <= kClickSlackPixels;
  if (event->button() == Qt::RightButton && click)
    ShowContextMenu(event->globalPosition().toPoint());
}

void ChannelChart::mouseDoubleClickEvent(QMouseEvent* event) {
  QCustomPlot::mouseDoubleClickEvent(event);
  // A left double click returns to the whole range.
  if (event->button() == Qt::LeftButton) ResetView();
}

void ChannelChart::contextMenuEvent(QContextMenuEvent* event) {
  // A right click opens the menu on release, so that a right drag can draw a zoom rectangle.
  if (event->reason() != QContextMenuEvent::Mouse) ShowContextMenu(mapToGlobal(rect().center()));
  event->accept();
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_channel_chart.cpp"
