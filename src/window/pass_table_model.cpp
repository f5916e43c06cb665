/*
 * Shows a list of pass summaries as a flat Qt table with five columns. SetPasses replaces the
 * whole list inside a model reset, so views drop every row and read them again. data builds a
 * row's texts through PassRow on each request, which means no formatted text is kept between
 * calls. The two count columns are right-aligned, and the headers come from a fixed array indexed
 * by column.
 */
#include "window/pass_table_model.h"

#include "window/qt_text.h"
#include "window_logic/archive_texts.h"

namespace korvenix {
namespace {

const char* const kHeaders[PassTableModel::kColumnCount] = {"Start (UTC)", "End (UTC)", "Power",
                                                            "Telemetry", "Stations"};

}  // namespace

PassTableModel::PassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void PassTableModel::SetPasses(std::vector<PassSummary> passes) {
  beginResetModel();
  passes_ = std::move(passes);
  endResetModel();
}

int PassTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, so a view never finds children under a row.
  return parent.isValid() ? 0 : static_cast<int>(passes_.size());
}

int PassTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PassTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // Power and Telemetry hold counts, which line up on the right.
  const bool count = index.column() == kPower || index.column() == kTelemetry;
  if (role == Qt::TextAlignmentRole) {
    return static_cast<int>(Qt::AlignVCenter | (count ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // The row's texts are built again on every call; the tooltip gets the same text as the cell.
  const PassRowTexts row = PassRow(passes_[static_cast<std::size_t>(index.row())]);
  // The order of this array has to match kHeaders (start, end, power, telemetry, stations) for
  // each cell to sit under its own header.
  const std::string* texts[kColumnCount] = {&row.start, &row.end, &row.power, &row.telemetry,
                                            &row.stations};
  return Text(*texts[index.column()]);
}

QVariant PassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return Text(kHeaders[section]);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_pass_table_model.cpp"
