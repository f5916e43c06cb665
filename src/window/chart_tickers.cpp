/*
 * Implements the tickers for the chart's QCustomPlot axes. RowAxisTicker places ticks on whole
 * record rows and labels them from a borrowed list of strings. UtcAxisTicker places round UTC time
 * steps and keeps the step from getTickStep in step_, so that createLabelVector can format the
 * labels of that same tick generation.
 */
#include "chart_tickers.h"

#include <algorithm>
#include <cmath>

#include "window/qt_text.h"
#include "window_logic/chart_views.h"
#include "window_logic/window_texts.h"

namespace korvenix {

double RowAxisTicker::getTickStep(const QCPRange&) {
  return 1;  // the rows themselves are chosen in createTickVector
}

int RowAxisTicker::getSubTickCount(double) {
  // Neither ticker draws subticks between its ticks.
  return 0;
}

QVector<double> RowAxisTicker::createTickVector(double, const QCPRange& range) {
  QVector<double> ticks;
  if (labels_ == nullptr) return ticks;
  const double rows = static_cast<double>(labels_->size());
  // Rows are numbered from 1, so ticks are clamped into 1..rows: with 10 rows, a range of -0.4 to
  // 12.6 gives first 1 and last 10. With no rows, first becomes 1 and last 0.
  const double first = std::clamp(std::ceil(range.lower), 1.0, rows + 1);
  const double last = std::clamp(std::floor(range.upper), 0.0, rows);
  const std::vector<int> labelled =
      LabelledRowsIn(static_cast<int>(first), static_cast<int>(last), tickCount());
  for (const int row : RowsWithNewLabels(labelled, *labels_)) ticks.push_back(row);
  return ticks;
}

QVector<QString> RowAxisTicker::createLabelVector(const QVector<double>& ticks, const QLocale&,
                                                  QChar, int) {
  QVector<QString> labels;
  labels.reserve(ticks.size());
  for (const double tick : ticks) {
    // A tick outside 1..labels_->size(), or any tick when no labels are set, gets an empty label
    // instead of reading out of range.
    const auto row = static_cast<std::size_t>(tick);
    labels.push_back(labels_ != nullptr && row >= 1 && row <= labels_->size()
                         ? ReceivedText((*labels_)[row - 1])
                         : QString());
  }
  return labels;
}

double UtcAxisTicker::getTickStep(const QCPRange& range) {
  // The step is kept because UtcTickLabels needs it to choose the label format for these ticks.
  step_ = UtcTickStep(range.size(), tickCount());
  return step_;
}

int UtcAxisTicker::getSubTickCount(double) {
  return 0;
}

QVector<QString> UtcAxisTicker::createLabelVector(const QVector<double>& ticks, const QLocale&,
                                                  QChar, int) {
  QVector<QString> labels;
  labels.reserve(ticks.size());
  const std::span<const double> keys(ticks.constData(), static_cast<std::size_t>(ticks.size()));
  for (const std::string& label : UtcTickLabels(keys, step_)) {
    labels.push_back(Text(label));
  }
  return labels;
}

}  // namespace korvenix
