/*
 * Turns ChartData into what the chart draws and says: time-ordered points for a time axis, the
 * records inside a row or time range, readout texts under a cursor, value-axis spans with margins,
 * and UTC tick steps and labels. Row views number records from 1 as ChartData does. Time views use
 * the UTC seconds of each line's own record set and skip records with no readable time. Formatted
 * times are clamped to plus or minus kLatestTick first, so a far-off axis position still gives a
 * date.
 */
#include "window_logic/chart_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "capture/utc_time.h"
#include "decoding/value_format.h"

namespace korvenix {
namespace {

constexpr double kDay = kSecondsPerDay;
constexpr double kLimitReach = 10;  // times the data's size, see LimitNearData
// Far enough for any record (about 3000 years either side of 1970), near enough for int64.
constexpr double kLatestTick = 1e11;

// Tried in order for short spans, from one second to twelve hours; UtcTickStep takes the first
// that keeps the tick count within the limit.
constexpr std::array<double, 17> kStepsUnderADay = {
    1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200};

// The record range of the integers in [lower, upper] within 1..count.
RecordRange IntegersWithin(double lower, double upper, int count) {
  // Lower 2.3, upper 7.9 and count 6 give records 3 to 6; a band between two integers, like 2.3 to
  // 2.8, gives the empty range.
  const double first = std::max(1.0, std::ceil(lower));
  const double last = std::min(static_cast<double>(count), std::floor(upper));
  if (!(first <= last)) return {};
  return {static_cast<int>(first), static_cast<int>(last)};
}

// The time comes from the first line's record set; a record outside that set, or one with an empty
// time text, shows its number alone.
void AppendHeader(std::string& out, const ChartData& data, int record) {
  out += "record " + std::to_string(record);
  const ChartRecords& records = data.RecordsOf(data.lines.front());
  if (record < 1 || record > records.Count()) return;
  const std::string& time = records.timeTexts[static_cast<std::size_t>(record - 1)];
  if (!time.empty()) out += "  " + time;
}

// A record past this line's values, or record 0, shows '-', as happens when lines from different
// sets differ in length.
void AppendValueLine(std::string& out, const ChartData& data, const ChartLine& line, int record) {
  out += '\n';
  out += line.caption;
  out += "  ";
  if (record >= 1 && record <= static_cast<int>(line.values.size())) {
    AppendValue(out, line.values[static_cast<std::size_t>(record - 1)], line.display,
                data.decimalSeparator);
  } else {
    out += '-';
  }
}

// Rounds to whole seconds before cutting. DateOf takes the first ten characters; tick labels take
// eight or five characters from the twelfth.
std::string TimeText(double seconds, std::size_t first, std::size_t length) {
  const double clamped = std::clamp(seconds, -kLatestTick, kLatestTick);
  return FormatCivilTime(CivilFromUnixSeconds(std::llround(clamped))).substr(first, length);
}

std::string DateOf(double seconds) {
  return TimeText(seconds, 0, 10);
}

}  // namespace

// Only records of the line's set with a readable time become points. With gaps on, a gap point
// goes midway between neighbours more than kTimeGapSeconds apart, so the drawn line breaks there:
// points at t and t + 2·kTimeGapSeconds get a gap point at t + kTimeGapSeconds.
std::vector<TimePoint> TimeViewPoints(const ChartData& data, const ChartLine& line, bool gaps) {
  const ChartRecords& records = data.RecordsOf(line);
  const std::size_t count = std::min(line.values.size(), records.utcSeconds.size());
  std::vector<TimePoint> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isnan(records.utcSeconds[i]))
      points.push_back({records.utcSeconds[i], line.values[i]});
  }
  // Captures read one after another may step back in time; the axis cannot.
  const auto earlier = [](const TimePoint& a, const TimePoint& b) { return a.seconds < b.seconds; };
  if (!std::is_sorted(points.begin(), points.end(), earlier)) {
    // Stable, so records with equal times keep their record order; the check above skips sorting
    // when times already rise.
    std::stable_sort(points.begin(), points.end(), earlier);
  }
  if (!gaps) return points;
  std::vector<TimePoint> broken;
  // Room for about one gap point per sixteen points before reallocating.
  broken.reserve(points.size() + points.size() / 16);
  for (const TimePoint& point : points) {
    if (!broken.empty() && point.seconds - broken.back().seconds > kTimeGapSeconds) {
      broken.push_back({(broken.back().seconds + point.seconds) / 2, kChartGap});
    }
    broken.push_back(point);
  }
  return broken;
}

// Covers every line's set, so power and telemetry together widen the span; nullopt when no record
// has a readable time or there are no lines.
std::optional<std::pair<double, double>> TimeSpan(const ChartData& data) {
  std::optional<std::pair<double, double>> span;
  for (const ChartLine& line : data.lines) {
    for (const double seconds : data.RecordsOf(line).utcSeconds) {
      if (std::isnan(seconds)) continue;
      if (!span) span.emplace(seconds, seconds);
      span->first = std::min(span->first, seconds);
      span->second = std::max(span->second, seconds);
    }
  }
  return span;
}

RecordRange RecordsInRowRange(const ChartData& data, double lower, double upper) {
  return IntegersWithin(lower, upper, data.RecordCount());
}

RecordRange RecordsInTimeRange(const ChartData& data, double lower, double upper) {
  if (data.lines.empty()) return {};
  const std::vector<double>& times = data.RecordsOf(data.lines.front()).utcSeconds;
  // Starts inverted so the first match sets both ends; with no match it stays inverted and the
  // empty range is returned.
  RecordRange range{static_cast<int>(times.size()) + 1, 0};
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Only the first line's set is searched; NaN times fail both comparisons and never match.
    // Records between the first and last match are inside the range even when their own times fall
    // outside, since times can step back.
    if (!(times[i] >= lower && times[i] <= upper)) continue;
    range.first = std::min(range.first, static_cast<int>(i) + 1);
    range.last = std::max(range.last, static_cast<int>(i) + 1);
  }
  return range.IsEmpty() ? RecordRange{} : range;
}

// Linear scan giving a 1-based record; 0 when the set is empty or every distance is NaN, since NaN
// never compares less. Ties keep the earlier record.
int NearestRecordInTime(const ChartRecords& records, double seconds) {
  int nearest = 0;
  double distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < records.utcSeconds.size(); ++i) {
    const double d = std::abs(records.utcSeconds[i] - seconds);
    if (d < distance) {
      distance = d;
      nearest = static_cast<int>(i) + 1;
    }
  }
  return nearest;
}

std::string RecordReadout(const ChartData& data, int record) {
  if (data.lines.empty()) return {};
  std::string text;
  AppendHeader(text, data, record);
  for (const ChartLine& line : data.lines) AppendValueLine(text, data, line, record);
  return text;
}

// The header follows the nearest record of the first line's set; lines from the other set look up
// their own nearest record and name its number, because record numbers of the two sets differ.
std::string TimeReadout(const ChartData& data, double seconds) {
  if (data.lines.empty()) return {};
  const RecordSet firstSet = data.lines.front().set;
  const int record = NearestRecordInTime(data.RecordsOf(firstSet), seconds);
  if (record == 0) return {};
  std::string text;
  AppendHeader(text, data, record);
  for (const ChartLine& line : data.lines) {
    if (line.set == firstSet) {
      AppendValueLine(text, data, line, record);
      continue;
    }
    const int own = NearestRecordInTime(data.RecordsOf(line), seconds);
    AppendValueLine(text, data, line, own);
    if (own > 0) text += "  (record " + std::to_string(own) + ")";
  }
  return text;
}

// Values 10 to 30 give 9 to 31 (5% of 20 either side); a flat 0 gives -1 to 1 and a flat 100 gives
// 95 to 105. Bars are widened to include zero and get no margin under a zero base: 10 to 30 as
// bars give 0 to 31.5.
ValueSpan ValueAxisSpan(double lowest, double highest, bool bars) {
  if (bars) {
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
  }
  const double span = highest - lowest;
  const double margin = span > 0 ? span * 0.05 : std::max(1.0, std::abs(highest) * 0.05);
  return {lowest - (bars && lowest == 0 ? 0 : margin), highest + margin};
}

// Data 0 to 5 reach 10 × max(5, 0, 5, 1) = 50, so limits from -50 to 55 count as near. NaN bounds,
// or lowest above highest, give false.
bool LimitNearData(double limit, double lowest, double highest) {
  if (!(lowest <= highest)) return false;
  const double reach =
      kLimitReach * std::max({highest - lowest, std::abs(lowest), std::abs(highest), 1.0});
  return limit >= lowest - reach && limit <= highest + reach;
}

// A 3-hour span with at most 6 ticks: 900 gives 12, too many, and 1800 gives 6, so 1800 s. Past
// twelve hours the steps run 1, 2, 5, 10, 20, 50 days and so on; the kLatestTick test ends the
// loop even for a NaN or endless span. A limit under 1 counts as 1.
double UtcTickStep(double rangeSeconds, int maxTicks) {
  const double most = std::max(1, maxTicks);
  for (const double step : kStepsUnderADay) {
    if (rangeSeconds / step <= most) return step;
  }
  for (double days = 1;; days *= 10) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      const double step = days * factor * kDay;
      if (rangeSeconds / step <= most || step >= kLatestTick) return step;
    }
  }
}

// Day steps label with the date alone; shorter steps show the time, with seconds when the step is
// under a minute, and add the date on a second line wherever it changes, the first tick included.
std::vector<std::string> UtcTickLabels(std::span<const double> ticks, double step) {
  std::vector<std::string> labels;
  labels.reserve(ticks.size());
  std::string previousDate;
  for (const double tick : ticks) {
    const std::string date = DateOf(tick);
    if (step >= kDay) {
      labels.push_back(date);
      continue;
    }
    std::string label = TimeText(tick, 11, step < 60 ? 8 : 5);
    if (date != previousDate) label += "\n" + date;
    labels.push_back(std::move(label));
    previousDate = date;
  }
  return labels;
}

}  // namespace korvenix
