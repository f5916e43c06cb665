#include "window/channel_chart.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QToolTip>

namespace korvenix {
namespace {

const QColor kSeriesColour(0, 84, 166);
constexpr double kBarFill = 0.7;         // share of the row spacing a bar covers
constexpr int kLabelSpacingPixels = 64;  // room for one "hh:mm:ss" label on the axis
constexpr int kAxisMarginPixels = 70;
constexpr int kMinimumLeftMargin = 36;  // value axis and borders, before the first layout

QString ToolTipText() {
  return QStringLiteral("graphical value");
}

}  // namespace

ChannelChart::ChannelChart(QWidget* parent)
    : QCustomPlot(parent), graph_(addGraph()), ticker_(new QCPAxisTickerText) {
  setToolTip(ToolTipText());
  setNotAntialiasedElements(QCP::aeAll);
  setPlottingHint(QCP::phCacheLabels, true);
  graph_->setAdaptiveSampling(true);
  graph_->setPen(QPen(kSeriesColour));
  xAxis->setTicker(ticker_);
  xAxis->setSubTicks(false);
  QFont small = font();
  small.setPointSizeF(7.5);
  xAxis->setTickLabelFont(small);
  yAxis->setTickLabelFont(small);
  xAxis->grid()->setVisible(false);
  // Room for half a row label left of the first row: a label that would reach past the widget's
  // edge is not drawn at all.
  axisRect()->setMinimumMargins(QMargins(kMinimumLeftMargin, 10, 10, 10));
}

void ChannelChart::Plot(ChartSeries series, bool bars) {
  series_ = std::move(series);
  bars_ = bars;
  const int rows = RowCount();
  QVector<QCPGraphData> points(rows);
  for (int r = 0; r < rows; ++r) {
    points[r] = QCPGraphData(r + 1, series_.values[static_cast<std::size_t>(r)]);
  }
  graph_->data()->set(points, true);
  graph_->setLineStyle(bars ? QCPGraph::lsImpulse : QCPGraph::lsLine);
  UpdateAxes();
  replot();
}

double ChannelChart::PlotWidth() const {
  const int laidOut = axisRect()->width();
  return laidOut > 0 ? laidOut : std::max(1, width() - kAxisMarginPixels);
}

void ChannelChart::UpdateAxes() {
  const int rows = RowCount();
  ticker_->clear();
  if (rows == 0) {
    xAxis->setRange(0, 1);
    yAxis->setRange(0, 1);
    return;
  }
  xAxis->setRange(0.5, rows + 0.5);

  const auto [lowest, highest] = std::minmax_element(series_.values.begin(), series_.values.end());
  double low = *lowest;
  double high = *highest;
  if (bars_) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  const double span = high - low;
  const double margin = span > 0 ? span * 0.05 : std::max(1.0, std::abs(high) * 0.05);
  yAxis->setRange(low - (bars_ && low == 0 ? 0 : margin), high + margin);

  const double rowPixels = PlotWidth() / rows;
  QPen pen(kSeriesColour);
  pen.setWidthF(bars_ ? std::max(1.0, rowPixels * kBarFill) : 1.0);
  graph_->setPen(pen);

  const int maxLabels = std::max(2, static_cast<int>(PlotWidth()) / kLabelSpacingPixels);
  for (int row : LabelledRows(rows, maxLabels)) {
    ticker_->addTick(row, RowLabel(row));
  }
}

double ChannelChart::RowValue(int row) const {
  return series_.values.at(static_cast<std::size_t>(row - 1));
}

QString ChannelChart::RowLabel(int row) const {
  // Labels come from the records' time texts: one byte a character, read as Latin-1.
  const std::string& label = series_.labels.at(static_cast<std::size_t>(row - 1));
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

QString ChannelChart::RowDescription(int row) const {
  QString text = QStringLiteral("record %1").arg(row);
  const QString label = RowLabel(row);
  if (!label.isEmpty() && label != QString::number(row)) text += "  " + label;
  return text + ":  " + QString::number(RowValue(row), 'g', 10);
}

QStringList ChannelChart::AxisLabels() const {
  QStringList labels;
  for (auto it = ticker_->ticks().cbegin(); it != ticker_->ticks().cend(); ++it) {
    labels << it.value();
  }
  return labels;
}

int ChannelChart::RowAt(const QPoint& pixel) const {
  if (RowCount() == 0 || !axisRect()->rect().contains(pixel)) return 0;
  const int row = static_cast<int>(std::lround(xAxis->pixelToCoord(pixel.x())));
  return row >= 1 && row <= RowCount() ? row : 0;
}

bool ChannelChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = RowAt(help->pos());
    QToolTip::showText(help->globalPos(), row > 0 ? RowDescription(row) : ToolTipText(), this);
    return true;
  }
  return QCustomPlot::event(event);
}

void ChannelChart::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  UpdateAxes();
}

}  // namespace korvenix
