/*
 * Builds the column lists that both storage back ends select for a decoded set: unit and rtc
 * first, then one quoted column per channel of the set's span, either all of them or only the
 * wanted ones. After a telemetry row is read, the record's RTC is copied back into its field
 * bytes.
 */
#include "storage_sql.h"

#include <algorithm>

#include "archive/archive_schema.h"
#include "decoding/decoder.h"

namespace korvenix {

std::vector<int> ChannelsRead(RecordSet set, std::span<const int> wanted) {
  const ChannelSpan span = ChannelsOf(set);
  std::vector<int> channels;
  // Channels come in the span's order, not in wanted's. Wanted channels outside the span are
  // dropped, and a channel repeated in wanted still gives one column.
  for (int channel = span.first; channel <= span.last; ++channel) {
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), channel) != wanted.end()) {
      channels.push_back(channel);
    }
  }
  return channels;
}

std::string SetColumns(RecordSet set, std::string_view alias) {
  return SetColumns(ChannelsRead(set, {}), alias);
}

std::string SetColumns(std::span<const int> channels, std::string_view alias) {
  std::string sql = std::string(alias) + ".unit, " + std::string(alias) + ".rtc";
  for (const int channel : channels) {
    sql += ", " + std::string(alias) + "." + QuotedName(ChannelColumn(channel));
  }
  return sql;
}

int SetColumnCount(RecordSet set) {
  const ChannelSpan span = ChannelsOf(set);
  // Unit and rtc, then every channel of the span whatever was wanted: a span of channels 3 to 7
  // gives 2 + 7 - 3 + 1 = 7.
  return 2 + span.last - span.first + 1;
}

void RestoreRtcField(DerivedRecord& record) {
  // A record without a clock keeps its field bytes as read.
  if (record.set == RecordSet::kTelemetry && record.clock) {
    std::copy(record.clock->begin(), record.clock->end(),
              record.fields.begin() + (kRtcPosition - kFirstFieldPosition));
  }
}

}  // namespace korvenix
