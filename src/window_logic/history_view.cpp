/*
 * Turns a channel's archive history into what the history chart draws and reports. The history is
 * a list of equal time columns, each holding the min, max and count of its records. BandOf makes a
 * stepped min/max band that breaks across long pauses. HistoryQueryFor asks for the visible span
 * plus one view width on each side, at most three columns per pixel. The remaining functions count
 * records in view and write the info line and the pointer readout.
 */
#include "window_logic/history_view.h"

#include <algorithm>
#include <cmath>

#include "decoding/channel_table.h"
#include "decoding/value_format.h"
#include "window_logic/archive_texts.h"
#include "window_logic/chart_data.h"

namespace korvenix {
namespace {

constexpr double kViewMarginShare = 0.02;
constexpr double kSmallestViewMargin = 30;
constexpr int kSidesPerView = 1;  // views read beside the one shown, on either side

double ColumnStart(const History& history, std::size_t column) {
  return static_cast<double>(history.from) + static_cast<double>(column) * history.columnSeconds;
}

// The column at seconds, if it lies inside the history.
std::optional<std::size_t> ColumnAt(const History& history, double seconds) {
  const double index =
      std::floor((seconds - static_cast<double>(history.from)) / history.columnSeconds);
  // The test is negated so that a NaN index, from NaN seconds or a zero column width, also yields
  // nothing.
  if (!(index >= 0 && index < static_cast<double>(history.columns.size()))) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace

HistoryBand BandOf(const History& history) {
  HistoryBand band;
  std::optional<std::size_t> previous;
  // Each non-empty column adds two points, at its start and its end, both holding its min and max,
  // so the band is flat across the column. Empty columns add nothing.
  for (std::size_t i = 0; i < history.columns.size(); ++i) {
    const HistoryColumn& column = history.columns[i];
    if (column.count == 0) continue;
    const double start = ColumnStart(history, i);
    // When more than kPassGapSeconds lie between the previous non-empty column's end and this
    // column's start, a NaN point breaks the band.
    if (previous &&
        start - ColumnStart(history, *previous + 1) > static_cast<double>(kPassGapSeconds)) {
      band.keys.push_back(start);
      band.lows.push_back(kChartGap);
      band.highs.push_back(kChartGap);
    }
    for (const double key : {start, ColumnStart(history, i + 1)}) {
      band.keys.push_back(key);
      band.lows.push_back(column.min);
      band.highs.push_back(column.max);
    }
    previous = i;
  }
  return band;
}

std::optional<HistoryQuery> HistoryQueryFor(double lower, double upper, int pixels,
                                            std::pair<std::int64_t, std::int64_t> span) {
  // The view is at least one second wide, so a zero or reversed range still yields a query.
  const double view = std::max(upper - lower, 1.0);
  // One view width is added on each side, clamped to the span, whose end counts as one second past
  // its last second. For a view of 100 to 200 over a span of 0 to 1000, with 500 pixels: from 0,
  // to 300, 0.2 s per column, ceil(300 / 0.2) = 1500 columns, exactly the cap of 3 × 500.
  const double from = std::max(lower - kSidesPerView * view, static_cast<double>(span.first));
  const double to = std::min(upper + kSidesPerView * view, static_cast<double>(span.second) + 1);
  if (!(from < to)) return std::nullopt;
  HistoryQuery query;
  query.from = static_cast<std::int64_t>(std::floor(from));
  query.to = static_cast<std::int64_t>(std::ceil(to));
  const double perColumn = view / std::max(pixels, 1);
  const double columns = std::ceil(static_cast<double>(query.to - query.from) / perColumn);
  query.columns = static_cast<int>(std::clamp(columns, 1.0, (2.0 * kSidesPerView + 1) * pixels));
  return query;
}

std::pair<double, double> WholeHistoryView(std::pair<std::int64_t, std::int64_t> span) {
  const auto first = static_cast<double>(span.first);
  const auto last = static_cast<double>(span.second);
  // For a span of 0 to 1000, the margin is max(30, 20) = 30, giving a view of -30 to 1030.
  const double margin = std::max(kSmallestViewMargin, (last - first) * kViewMarginShare);
  return {first - margin, last + margin};
}

std::string HistoryChannelText(int channel) {
  std::string text = ChannelCaption(channel);
  // When several channels share one name, the record set is appended so the two can be told apart.
  if (ChannelsNamed(ChannelAt(channel).name).size() > 1) {
    text += RecordSetOf(channel) == RecordSet::kPower ? " - power" : " - telemetry";
  }
  return text;
}

std::int64_t RecordsInView(ArchiveStorage& storage, const History& history, int channel,
                           double lower, double upper) {
  std::int64_t records = 0;
  // With rollups, the count is summed from the daily rollups of the days holding lower and upper,
  // found by floor division by kSecondsPerDay, not from the columns.
  if (history.fromRollups) {
    const auto day = [](double seconds) {
      return static_cast<std::int64_t>(std::floor(seconds / static_cast<double>(kSecondsPerDay)));
    };
    for (const Rollup& rollup : storage.Rollups(channel, day(lower), day(upper))) {
      records += rollup.count;
    }
    return records;
  }
  for (std::size_t i = 0; i < history.columns.size(); ++i) {
    // A column counts whole when any part of it overlaps the view.
    if (ColumnStart(history, i + 1) > lower && ColumnStart(history, i) < upper) {
      records += history.columns[i].count;
    }
  }
  return records;
}

std::string HistoryInfoText(std::int64_t records, bool fromRollups) {
  std::string text = std::to_string(records) + (records == 1 ? " record" : " records") + " in view";
  if (fromRollups) text += "; each column shows the extremes of whole UTC days";
  return text;
}

std::optional<std::string> HistoryReadout(const History& history, int channel, double seconds,
                                          char decimalSeparator) {
  const auto index = ColumnAt(history, seconds);
  // There is no readout outside the history or over an empty column.
  if (!index || history.columns[*index].count == 0) return std::nullopt;
  const HistoryColumn& column = history.columns[*index];
  // The column's bounds are widened to whole seconds for the date text.
  const auto from = static_cast<std::int64_t>(std::floor(ColumnStart(history, *index)));
  const auto to = static_cast<std::int64_t>(std::ceil(ColumnStart(history, *index + 1)));
  const Channel& facts = ChannelAt(channel);
  std::string text = DateRangeText(from, to) + "\n" + std::string(facts.name) + "  ";
  AppendValue(text, column.min, facts.display, decimalSeparator);
  text += " to ";
  AppendValue(text, column.max, facts.display, decimalSeparator);
  if (!facts.unit.empty()) text += " " + std::string(facts.unit);
  text += "\n" + std::to_string(column.count) + (column.count == 1 ? " record" : " records");
  if (history.fromRollups) text += " (whole UTC days)";
  return text;
}

}  // namespace korvenix
