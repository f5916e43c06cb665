/*
 * Gathers what a chart needs from a record store: one ChartLine of values per chosen channel and,
 * for each record set those channels use, a ChartRecords of time texts, row labels and UTC
 * seconds. BuildChartData builds records only for the sets some line needs, leaving the other set
 * empty, and RecordsOf picks a line's set. ChartDataOfSeries wraps a ready series that has labels
 * but no times. ToggleChartChannel works out the new channel list when a channel is clicked,
 * keeping the first channel's unit on the left axis and one other unit on the right.
 */
#include "window_logic/chart_data.h"

#include <algorithm>

#include "capture/utc_time.h"

namespace korvenix {
namespace {

// Store rows count from 1, so row r lands at index r-1 of each vector; a time that does not parse
// is counted and stored as kChartGap, which keeps the three vectors the same length.
ChartRecords BuildRecords(const RecordStore& store, RecordSet set) {
  const int count = store.Count(set);
  ChartRecords records;
  records.timeTexts.reserve(static_cast<std::size_t>(count));
  records.labels.reserve(static_cast<std::size_t>(count));
  records.utcSeconds.reserve(static_cast<std::size_t>(count));
  for (int r = 1; r <= count; ++r) {
    const std::string_view time = store.At(set, r).TimeText();
    const auto civil = ParseCivilTime(time);
    if (!civil) ++records.unreadableTimes;
    records.timeTexts.emplace_back(time);
    records.labels.push_back(ChartRowLabel(time, r));
    records.utcSeconds.push_back(civil ? static_cast<double>(UnixSecondsFromCivil(*civil))
                                       : kChartGap);
  }
  return records;
}

// Values come from the channel's own record set, so lines from the power and telemetry sets can
// differ in length.
ChartLine BuildLine(const RecordStore& store, int channel) {
  const Channel& facts = ChannelAt(channel);
  ChartLine line;
  line.channel = channel;
  line.set = RecordSetOf(channel);
  line.caption = ChannelCaption(channel);
  line.unit = std::string(facts.unit);
  line.display = facts.display;
  const int count = store.Count(line.set);
  line.values.reserve(static_cast<std::size_t>(count));
  for (int r = 1; r <= count; ++r) line.values.push_back(store.At(line.set, r).Value(channel));
  return line;
}

std::string_view UnitOf(int channel) {
  return ChannelAt(channel).unit;
}

std::string UnitName(std::string_view unit) {
  return unit.empty() ? "no unit" : std::string(unit);
}

}  // namespace

const ChartRecords& ChartData::RecordsOf(RecordSet set) const {
  return set == RecordSet::kPower ? power : telemetry;
}

// The first line's unit sets the left axis; any line with another unit goes right, and an empty
// chart puts nothing there.
bool ChartData::OnRightAxis(const ChartLine& line) const {
  return !lines.empty() && line.unit != lines.front().unit;
}

std::vector<int> ChartData::Channels() const {
  std::vector<int> channels;
  for (const ChartLine& line : lines) channels.push_back(line.channel);
  return channels;
}

// The longest of the lines' record sets: with 50 power and 80 telemetry records, a chart showing
// both gives 80.
int ChartData::RecordCount() const {
  int count = 0;
  for (const ChartLine& line : lines) count = std::max(count, RecordsOf(line).Count());
  return count;
}

ChartData BuildChartData(const RecordStore& store, std::span<const int> channels,
                         char decimalSeparator) {
  ChartData data;
  data.decimalSeparator = decimalSeparator;
  // Index 0 marks the power set, index 1 telemetry.
  bool needs[2] = {false, false};
  for (const int channel : channels) {
    data.lines.push_back(BuildLine(store, channel));
    needs[RecordSetOf(channel) == RecordSet::kPower ? 0 : 1] = true;
  }
  if (needs[0]) data.power = BuildRecords(store, RecordSet::kPower);
  if (needs[1]) data.telemetry = BuildRecords(store, RecordSet::kTelemetry);
  return data;
}

// The series takes the power slot with empty time texts and every time a gap, so every record
// counts as an unreadable time.
ChartData ChartDataOfSeries(ChartSeries series) {
  ChartData data;
  ChartLine line;
  line.values = std::move(series.values);
  data.lines.push_back(std::move(line));
  data.power.labels = std::move(series.labels);
  data.power.timeTexts.resize(data.power.labels.size());
  data.power.utcSeconds.assign(data.power.labels.size(), kChartGap);
  data.power.unreadableTimes = data.power.Count();
  return data;
}

// An empty list starts with the channel. Clicking the first channel changes nothing, and clicking
// another listed channel removes it. A new channel is added unless the limit is reached.
ChartChannelChange ToggleChartChannel(const std::vector<int>& channels, int channel) {
  if (channels.empty()) return {{channel}, {}};
  std::vector<int> changed = channels;
  if (channel == channels.front()) return {changed, {}};
  if (std::erase(changed, channel) > 0) return {changed, {}};

  std::string note;
  const std::string_view left = UnitOf(channels.front());
  const auto right =
      std::find_if(channels.begin(), channels.end(), [&](int c) { return UnitOf(c) != left; });
  const std::string_view unit = UnitOf(channel);
  // Only a third unit takes the right axis over, dropping every channel not in the left unit; a
  // new channel in the left unit, in the right unit already shown or as the first right unit just
  // joins.
  if (unit != left && right != channels.end() && UnitOf(*right) != unit) {
    note = ChannelCaption(channel) + " takes the right axis over from the channels in " +
           UnitName(UnitOf(*right));
    std::erase_if(changed, [&](int c) { return UnitOf(c) != left; });
  }
  // The limit is checked after the takeover's removal, so dropping right-axis channels can make
  // room; when refused, the list handed in comes back unchanged, those channels included.
  if (static_cast<int>(changed.size()) >= kMostChartChannels) {
    return {channels,
            "the chart shows at most " + std::to_string(kMostChartChannels) + " channels"};
  }
  changed.push_back(channel);
  return {changed, note};
}

}  // namespace korvenix
