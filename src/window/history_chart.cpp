/*
 * Draws a channel's history as a filled band between the highs and lows of each column, on a UTC
 * time axis that can only be dragged and zoomed horizontally. SetHistory stores the history, loads
 * the band into the two graphs and fits the value axis to it. SetView sets the time range from
 * outside. Every change of the time range, and every resize, is emitted as ViewChanged so the
 * owner can read data for the new view. A tool tip reads the value under the pointer from the
 * stored history, and a left double click emits WholeSpanRequested.
 */
#include "window/history_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHelpEvent>
#include <QToolTip>

#include "chart_tickers.h"
#include "decoding/channel_table.h"
#include "window/qt_text.h"
#include "window_logic/chart_views.h"
#include "window_logic/history_view.h"

namespace korvenix {
namespace {

const QColor kBandLine(0, 84, 166);
// Same colour as the band's lines, drawn translucent so the fill does not hide the grid.
const QColor kBandFill(0, 84, 166, 110);

// Pairs keys and values index by index, so values must hold at least as many entries as keys.
QVector<QCPGraphData> Points(const std::vector<double>& keys, const std::vector<double>& values) {
  QVector<QCPGraphData> points(static_cast<qsizetype>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    points[static_cast<qsizetype>(i)] = QCPGraphData(keys[i], values[i]);
  }
  return points;
}

}  // namespace

HistoryChart::HistoryChart(QWidget* parent) : QCustomPlot(parent), ticker_(new UtcAxisTicker) {
  // Drawing without antialiasing and caching the axis labels keep redraws cheap while the view is
  // dragged.
  setNotAntialiasedElements(QCP::aeAll);
  setPlottingHint(QCP::phCacheLabels, true);
  xAxis->setTicker(ticker_);
  xAxis->setSubTicks(false);
  xAxis->setLabel(QStringLiteral("UTC"));
  xAxis->grid()->setVisible(false);
  QCPGraph* highs = addGraph();
  QCPGraph* lows = addGraph();
  for (QCPGraph* line : {highs, lows}) {
    line->setPen(QPen(kBandLine));
    line->setAdaptiveSampling(false);  // one point per column edge already
  }
  highs->setBrush(kBandFill);
  // The highs graph fills down to the lows graph, which draws the band between them.
  highs->setChannelFillGraph(lows);
  setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  axisRect()->setRangeDrag(Qt::Horizontal);
  axisRect()->setRangeZoom(Qt::Horizontal);
  // qOverload picks the rangeChanged signal that carries only the new range.
  connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this](const QCPRange& range) { emit ViewChanged(range.lower, range.upper); });
  UpdateTickCount();
}

void HistoryChart::SetHistory(History history, int channel) {
  history_ = std::move(history);
  channel_ = channel;
  const HistoryBand band = BandOf(history_);
  // true tells QCustomPlot the points are already sorted by key, so it does not sort them again.
  Highs()->data()->set(Points(band.keys, band.highs), true);
  Lows()->data()->set(Points(band.keys, band.lows), true);
  const std::string caption = ChannelCaption(channel);
  yAxis->setLabel(Text(caption));
  FitValueAxis();
  replot();
}

void HistoryChart::SetView(double lower, double upper) {
  xAxis->setRange(lower, upper);
  replot();
}

int HistoryChart::PlotPixels() const {
  const int laidOut = axisRect()->width();
  // Before the first layout the axis rect is 0 wide, so the width is estimated as the widget's
  // width minus kAxisMarginPixels, and never less than 1.
  return laidOut > 0 ? laidOut : std::max(1, width() - kAxisMarginPixels);
}

// The extremes of the band within the view, or of all of it when none lies in view.
void HistoryChart::FitValueAxis() {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  const QCPRange view = xAxis->range();
  // The first pass looks only at points in view; if none of them counts, the second pass uses all
  // points. Points whose high is NaN are skipped in both passes. The low iterator moves in step
  // with the high one, so both graphs must hold the same number of points.
  for (const bool inViewOnly : {true, false}) {
    for (auto high = Highs()->data()->constBegin(), low = Lows()->data()->constBegin();
         high != Highs()->data()->constEnd(); ++high, ++low) {
      if (std::isnan(high->value) || (inViewOnly && !view.contains(high->key))) continue;
      lowest = std::min(lowest, low->value);
      highest = std::max(highest, high->value);
    }
    if (lowest <= highest) break;
  }
  // With no usable point (empty data, or all highs NaN) the axis shows 0 to 1.
  if (!(lowest <= highest)) return yAxis->setRange(0, 1);
  const ValueSpan span = ValueAxisSpan(lowest, highest, false);
  yAxis->setRange(span.lower, span.upper);
}

void HistoryChart::UpdateTickCount() {
  // Never fewer than two ticks, even when the plot is narrower than twice kTimeLabelSpacingPixels.
  ticker_->setTickCount(std::max(2, PlotPixels() / kTimeLabelSpacingPixels));
}

QString HistoryChart::Readout(const QPoint& pixel) const {
  // The empty text returned here makes event hide the tool tip.
  if (!axisRect()->rect().contains(pixel)) return {};
  const auto text =
      HistoryReadout(history_, channel_, xAxis->pixelToCoord(pixel.x()), decimalSeparator_);
  return text ? Text(*text) : QString();
}

bool HistoryChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = Readout(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    // Returning true marks the tool tip event as handled, so the base class shows none of its own.
    return true;
  }
  return QCustomPlot::event(event);
}

void HistoryChart::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  UpdateTickCount();
  // The range has not changed, but a different plot width changes the number of columns, so the
  // owner is asked to read again.
  emit ViewChanged(xAxis->range().lower, xAxis->range().upper);
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent* event) {
  QCustomPlot::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit WholeSpanRequested();
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_history_chart.cpp"
