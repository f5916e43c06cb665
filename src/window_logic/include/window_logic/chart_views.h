#pragma once
// The chart's two views of its data, without any widget. The record-order view places record r
// at r; the time view places a record at its reception time (UTC seconds since 1970), leaves out
// records whose time text is no time, and breaks a line where two records lie more than ten
// minutes apart, so that the gaps between passes show. Both views give the records inside the
// visible range, for the export, and the readout of the pointer's place.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "export/series_csv.h"
#include "window_logic/chart_data.h"

namespace korvenix {

inline constexpr double kTimeGapSeconds = 600;

// A point of the time view; a NaN value marks a gap, where the line is broken.
struct TimePoint {
  double seconds = 0;
  double value = 0;
  friend bool operator==(const TimePoint&, const TimePoint&) = default;
};

// The line's records that have a time, ordered by it; with gaps, a NaN point halfway between
// two records further apart than kTimeGapSeconds. Bars need no gap points: they never join.
std::vector<TimePoint> TimeViewPoints(const ChartData& data, const ChartLine& line, bool gaps);

// The span of the first line's set over time: {first, last} seconds, or nothing without times.
std::optional<std::pair<double, double>> TimeSpan(const ChartData& data);

// The records within [lower, upper] of the horizontal axis. Record order: the record numbers in
// the range, up to RecordCount(). Time: from the lowest to the highest record number of the
// first line's set whose time lies in the range. Empty when there is none.
RecordRange RecordsInRowRange(const ChartData& data, double lower, double upper);
RecordRange RecordsInTimeRange(const ChartData& data, double lower, double upper);

// The record of the set nearest in time to seconds; 0 when no record has a time.
int NearestRecordInTime(const ChartRecords& records, double seconds);

// The pointer's readout: "record 12  2016-03-17 09:07:00", then one line per channel with its
// caption and value in display format, or "-" beyond its set's count. In the time view the
// record is the first line's record nearest in time, and a channel of the other set shows its
// own nearest record's value with that record's number.
std::string RecordReadout(const ChartData& data, int record);
std::string TimeReadout(const ChartData& data, double seconds);

// The value axis over [lowest, highest] with a margin of 5 % (or 1 when they are equal and
// small); bars reach down (or up) to 0 and get no margin there.
struct ValueSpan {
  double lower = 0;
  double upper = 1;
  friend bool operator==(const ValueSpan&, const ValueSpan&) = default;
};
ValueSpan ValueAxisSpan(double lowest, double highest, bool bars);

// Whether a limit of a line with data over [lowest, highest] is drawn and taken into the value
// axis: one within ten times the data's size (the largest of its span, its magnitude and 1) of
// the data is; one far beyond (limits.ini allows 1e300) would squeeze the data into a flat line
// at the axis' edge, so it is left off the chart.
bool LimitNearData(double limit, double lowest, double highest);

// The tick step of a UTC time axis: the smallest step people read (1, 2, 5, 10, 15, 30 s;
// 1, 2, 5, 10, 15, 30 min; 1, 2, 3, 6, 12 h; 1, 2, 5, 10, 20, 50 ... days) that puts at most
// maxTicks ticks on the range. Ticks at multiples of the step fall on round UTC times.
double UtcTickStep(double rangeSeconds, int maxTicks);

// Tick labels in UTC, never in the machine's time zone: "HH:MM:SS" for steps under a minute,
// "HH:MM" under a day, "YYYY-MM-DD" from a day on; below a day the first tick and each tick on a
// new day carry the date on a second line.
std::vector<std::string> UtcTickLabels(std::span<const double> ticks, double step);

}  // namespace korvenix
