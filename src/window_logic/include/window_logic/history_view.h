#pragma once
// A channel's history over an archive as the history window draws it, without any widget: what
// to read for the span in view, the band of least and greatest values per column with its gaps,
// and the texts beside the chart.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/history.h"

namespace korvenix {

// The two lines of a history's band, on the same keys (UTC seconds). Each column that holds
// records gives two points, at its left and its right edge, on the lower line at its least value
// and on the upper line at its greatest. Between two such columns further apart than
// kPassGapSeconds a point with NaN values breaks both lines: the gap between passes.
struct HistoryBand {
  std::vector<double> keys;
  std::vector<double> lows;
  std::vector<double> highs;
};
HistoryBand BandOf(const History& history);

// What to read for a view from lower to upper (UTC seconds) drawn over pixels columns: the view
// and as much again on either side, so that panning shows data at once, cut to the archive's
// span (its first and last record's time), one column per pixel. None when the view and its
// sides hold no part of the span.
struct HistoryQuery {
  std::int64_t from = 0;
  std::int64_t to = 0;
  int columns = 1;
  friend bool operator==(const HistoryQuery&, const HistoryQuery&) = default;
};
std::optional<HistoryQuery> HistoryQueryFor(double lower, double upper, int pixels,
                                            std::pair<std::int64_t, std::int64_t> span);

// The view that shows the whole span: its first to its last record with a margin either side.
std::pair<double, double> WholeHistoryView(std::pair<std::int64_t, std::int64_t> span);

// A channel in the channel list: "VBATT_V (V)", with " - power" or " - telemetry" after a name
// that channels of both packets bear.
std::string HistoryChannelText(int channel);

// The records of the channel from lower to upper (UTC seconds): those of the history's columns in
// view; for a history read from the roll-ups (whose columns show whole days, so that a day may
// count in two columns) the records of the UTC days in view, from the roll-ups.
std::int64_t RecordsInView(ArchiveStorage& storage, const History& history, int channel,
                           double lower, double upper);

// Below the chart: "1234 records in view", and for a history read from the roll-ups that each
// column shows whole UTC days.
std::string HistoryInfoText(std::int64_t records, bool fromRollups);

// The pointer's readout over a column: its span, the channel's least and greatest value in its
// display format, and its records. None over an empty column or outside the history.
std::optional<std::string> HistoryReadout(const History& history, int channel, double seconds,
                                          char decimalSeparator);

}  // namespace korvenix
