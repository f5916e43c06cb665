#pragma once
// The chart's two horizontal axes: record rows labelled with their time texts, and UTC time.
// Both generate their ticks for the range in view, so zooming and panning relabel the axis.

#include <string>
#include <vector>

#include <qcustomplot.h>

namespace korvenix {

// A time axis's room for one label, and the width the value axis and the borders take from a
// plot before its first layout: the same in every chart.
inline constexpr int kTimeLabelSpacingPixels = 90;
inline constexpr int kAxisMarginPixels = 70;

// Ticks on whole rows, a readable subset when many rows are in view (LabelledRowsIn), each
// labelled with its row's label, a label the same as the one before left out (RowsWithNewLabels);
// tickCount() is the most labels that fit.
class RowAxisTicker : public QCPAxisTicker {
 public:
  // The labels of rows 1..labels.size(); they must outlive the ticker's use.
  void SetLabels(const std::vector<std::string>* labels) { labels_ = labels; }

 protected:
  double getTickStep(const QCPRange& range) override;
  int getSubTickCount(double tickStep) override;
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;

 private:
  const std::vector<std::string>* labels_ = nullptr;
};

// Date and time ticks in UTC, the same in every time zone: round steps (UtcTickStep) at multiples
// of the step from 1970-01-01 00:00 UTC, labels from UtcTickLabels. Keys are seconds since 1970.
class UtcAxisTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override;
  int getSubTickCount(double tickStep) override;
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;

 private:
  double step_ = 1;
};

}  // namespace korvenix
