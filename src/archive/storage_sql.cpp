#include "storage_sql.h"

#include <algorithm>

#include "archive/archive_schema.h"
#include "decoding/decoder.h"

namespace korvenix {

std::string SetColumns(RecordSet set, std::string_view alias) {
  std::string sql = std::string(alias) + ".unit, " + std::string(alias) + ".rtc";
  const ChannelSpan span = ChannelsOf(set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    sql += ", " + std::string(alias) + "." + QuotedName(ChannelColumn(channel));
  }
  return sql;
}

int SetColumnCount(RecordSet set) {
  const ChannelSpan span = ChannelsOf(set);
  return 2 + span.last - span.first + 1;
}

void RestoreRtcField(DerivedRecord& record) {
  if (record.set == RecordSet::kTelemetry && record.clock) {
    std::copy(record.clock->begin(), record.clock->end(),
              record.fields.begin() + (kRtcPosition - kFirstFieldPosition));
  }
}

}  // namespace korvenix
