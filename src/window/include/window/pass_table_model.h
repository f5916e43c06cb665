#pragma once
// The passes of an archive as a table: start and end (UTC), the power and telemetry records, and
// the stations that heard the pass. A model over the list rather than an item per cell: an
// archive of ten years holds tens of thousands of passes.

#include <vector>

#include <QAbstractTableModel>

#include "archive/archive_tables.h"

namespace korvenix {

class PassTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kStart, kEnd, kPower, kTelemetry, kStations, kColumnCount };

  explicit PassTableModel(QObject* parent = nullptr);

  void SetPasses(std::vector<PassSummary> passes);
  const std::vector<PassSummary>& Passes() const { return passes_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<PassSummary> passes_;
};

}  // namespace korvenix
