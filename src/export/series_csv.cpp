/*
 * Builds the series CSV a line at a time in one reused string: the header from channel captions,
 * then one row per record number, read from two readers that step through both sets together.
 * WriteSeriesCsv clips the requested rows to 1..the largest set count, so a shorter set gives
 * empty fields once its reader runs out. ParseChannelList turns typed names or indices into
 * channels through FindChannel.
 */
#include "export/series_csv.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "decoding/value_format.h"
#include "export/line_end.h"
#include "export/record_list.h"

namespace korvenix {
namespace {

void AppendHeader(std::string& line, std::span<const int> channels) {
  line += "record;time;";
  for (const int channel : channels) {
    line += ChannelCaption(channel);
    line += ';';
  }
  line += kLineEnd;
}

// Record n of each set, read in step with the row number.
struct RowRecords {
  // Both readers start at the first row, and Advance must be called once per row before Of, so
  // current holds record n of each set for row n.
  RowRecords(const RecordSource& records, int first)
      : power(records.Read(RecordSet::kPower, first)),
        telemetry(records.Read(RecordSet::kTelemetry, first)) {}

  void Advance() {
    current[0] = power->Next();
    current[1] = telemetry->Next();
  }
  const std::optional<Record>& Of(RecordSet set) const {
    return current[set == RecordSet::kPower ? 0 : 1];
  }

  std::unique_ptr<RecordReader> power;
  std::unique_ptr<RecordReader> telemetry;
  std::optional<Record> current[2];
};

// channels must not be empty; the time comes from the first channel's set, and a field whose set
// has no record n stays empty but keeps its ";".
void AppendRow(std::string& line, const RowRecords& records, std::span<const int> channels,
               char decimalSeparator, int n) {
  line += std::to_string(n);
  line += ';';
  if (const auto& first = records.Of(RecordSetOf(channels.front()))) {
    AppendEscapedField(line, first->TimeText());
  }
  line += ';';
  for (const int channel : channels) {
    if (const auto& record = records.Of(RecordSetOf(channel))) {
      AppendValue(line, record->Value(channel), ChannelAt(channel).display, decimalSeparator);
    }
    line += ';';
  }
  line += kLineEnd;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only spaces are trimmed; for "  SA2_V " first is 2 and the length 5.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

RecordRange SeriesRecords(const RecordSource& records, std::span<const int> channels) {
  int count = 0;
  for (const int channel : channels) count = std::max(count, records.Count(RecordSetOf(channel)));
  return {1, count};
}

void WriteSeriesCsv(std::ostream& out, const RecordSource& records, std::span<const int> channels,
                    char decimalSeparator, RecordRange rows) {
  std::string line;
  AppendHeader(line, channels);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  // With no channel only the header is written, which also keeps AppendRow's channels.front() off
  // an empty span.
  if (channels.empty()) return;
  const RecordRange all = SeriesRecords(records, channels);
  const int first = std::max(rows.first, all.first);
  RowRecords rowRecords(records, first);
  for (int n = first; n <= std::min(rows.last, all.last); ++n) {
    rowRecords.Advance();
    line.clear();
    AppendRow(line, rowRecords, channels, decimalSeparator, n);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

ChannelListResult ParseChannelList(std::string_view list) {
  ChannelListResult result;
  std::size_t start = 0;
  // The "<=" makes an empty list or a trailing comma end in an empty entry, which is an error;
  // "A,,B" fails on its middle entry.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view entry = TrimBlanks(list.substr(start, end - start));
    if (entry.empty()) return {{}, "the channel list has an empty entry"};
    const ChannelLookup found = FindChannel(entry);
    if (!found.channel) return {{}, found.error};
    result.channels.push_back(*found.channel);
    start = end + 1;
  }
  return result;
}

}  // namespace korvenix
