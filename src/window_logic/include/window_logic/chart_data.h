#pragma once
// What the chart plots, computed from the record store without any widget: the lines of up to six
// channels, each over the records of its own set, and those records' time texts, row labels and
// UTC times. Which channels may share the chart is decided here too.

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "decoding/channel_table.h"
#include "decoding/record_store.h"
#include "window_logic/window_texts.h"

namespace korvenix {

inline constexpr int kMostChartChannels = 6;
// What a chart's value or time holds where there is none: a gap, where the line is broken.
inline constexpr double kChartGap = std::numeric_limits<double>::quiet_NaN();

// The records of one set as the chart places them; record r at index r - 1.
struct ChartRecords {
  std::vector<std::string> timeTexts;
  std::vector<std::string> labels;  // ChartRowLabel of each record
  std::vector<double> utcSeconds;   // since 1970; NaN where the time text is no UTC time
  int unreadableTimes = 0;

  int Count() const { return static_cast<int>(labels.size()); }
};

// One plotted channel.
struct ChartLine {
  int channel = -1;  // -1: a series without a channel, as ChannelChart::Plot gets it
  RecordSet set = RecordSet::kPower;
  std::string caption;  // "NAME (UNIT)" for the legend and the readout
  std::string unit;
  DisplayFormat display = DisplayFormat::kFixed2;
  std::vector<double> values;  // record r of the set at index r - 1
};

struct ChartData {
  std::vector<ChartLine> lines;  // the first is the selected channel; it owns the left axis
  ChartRecords power;            // filled only when a line needs it
  ChartRecords telemetry;
  char decimalSeparator = '.';

  const ChartRecords& RecordsOf(RecordSet set) const;
  const ChartRecords& RecordsOf(const ChartLine& line) const { return RecordsOf(line.set); }
  // The lines whose unit differs from the first line's take the right-hand value axis.
  bool OnRightAxis(const ChartLine& line) const;
  std::vector<int> Channels() const;
  // The largest count among the lines' sets: the rows of the record-order view.
  int RecordCount() const;
};

// The channels' lines over all counted records of their sets.
ChartData BuildChartData(const RecordStore& store, std::span<const int> channels,
                         char decimalSeparator);

// The one line of a series without channel and times (ChannelChart::Plot).
ChartData ChartDataOfSeries(ChartSeries series);

// What Ctrl+click on a channel makes of the plotted channels (the first is the selected one):
// a plotted channel other than the first is removed, another one added, up to six. A channel
// whose unit is neither the first's nor that of the right axis takes the right axis over from
// the channels there. note says what the user may not expect; empty otherwise.
struct ChartChannelChange {
  std::vector<int> channels;
  std::string note;
};
ChartChannelChange ToggleChartChannel(const std::vector<int>& channels, int channel);

}  // namespace korvenix
