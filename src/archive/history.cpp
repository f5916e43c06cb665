/*
 * Builds a channel's history over [from, to) as columns of min, max and count. When the day
 * roll-ups of the range hold at most kMostRecordsPerHistory records, each value is read and widens
 * its own column; otherwise each day's roll-up widens every column the day overlaps, and
 * history.fromRollups is set.
 */
#include "archive/history.h"

#include <algorithm>
#include <cmath>

namespace korvenix {
namespace {

std::int64_t FloorDay(std::int64_t t) {
  // Rounds toward minus infinity: with 86400 seconds a day, t = -1 gives (-1 - 86399) / 86400 =
  // -1, where -1 / 86400 would give day 0.
  return t >= 0 ? t / kSecondsPerDay : (t - kSecondsPerDay + 1) / kSecondsPerDay;
}

void Widen(HistoryColumn& column, double min, double max, std::int64_t count) {
  // A column's first contribution replaces its zeroed extremes instead of comparing with them.
  column.min = column.count == 0 ? min : std::min(column.min, min);
  column.max = column.count == 0 ? max : std::max(column.max, max);
  column.count += count;
}

}  // namespace

History ReadHistory(ArchiveStorage& storage, int channel, std::int64_t from, std::int64_t to,
                    int columns) {
  History history;
  history.from = from;
  // At least one second and one column, so columnSeconds is never zero, even when to <= from or
  // columns <= 0.
  const std::int64_t span = std::max<std::int64_t>(to - from, 1);
  const auto count = static_cast<std::size_t>(std::max(columns, 1));
  history.columnSeconds = static_cast<double>(span) / static_cast<double>(count);
  history.columns.assign(count, HistoryColumn{});
  const auto columnOf = [&](double t) {
    const auto i = static_cast<std::int64_t>(
        std::floor((t - static_cast<double>(from)) / history.columnSeconds));
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(count) - 1));
  };

  // to is excluded, so the last day is that of to - 1.
  const std::vector<Rollup> days = storage.Rollups(channel, FloorDay(from), FloorDay(to - 1));
  std::int64_t records = 0;
  for (const Rollup& day : days) records += day.count;
  if (records <= kMostRecordsPerHistory) {
    storage.ForEachValue(channel, TimeRange{from, to}, [&](std::int64_t t, double value) {
      Widen(history.columns[columnOf(static_cast<double>(t))], value, value, 1);
    });
    return history;
  }
  history.fromRollups = true;
  for (const Rollup& day : days) {
    const double start = static_cast<double>(std::max(day.day * kSecondsPerDay, from));
    // The day's last second stays in the range, so a day ending on a column boundary does not
    // reach the next column; each overlapped column gets the day's whole count.
    const double end = static_cast<double>(std::min((day.day + 1) * kSecondsPerDay, to)) - 1;
    for (std::size_t i = columnOf(start); i <= columnOf(end); ++i) {
      Widen(history.columns[i], day.min, day.max, day.count);
    }
  }
  return history;
}

}  // namespace korvenix
