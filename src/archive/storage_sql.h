#pragma once
// SQL that both storage back ends send alike: the timeline's order and the columns of records and
// of the decoded sets, and how both read a decoded set's row.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/archive_error.h"
#include "archive/archive_types.h"

namespace korvenix {

inline constexpr char kKeyOrder[] = " ORDER BY r.t, r.seq, r.frame_hash";
inline constexpr char kKeyOrderDescending[] = " ORDER BY r.t DESC, r.seq DESC, r.frame_hash DESC";
// A row read from a set's table itself (not through a LEFT JOIN): one without its unit is what a
// damaged archive at location can hold.
inline DerivedRecord DecodedOrDamage(std::optional<DerivedRecord> derived,
                                     std::string_view location) {
  if (!derived) throw DamagedArchive(location, "a decoded record without its unit");
  return std::move(*derived);
}

inline constexpr char kRecordColumns[] = "r.id, r.frame_hash, r.frame, r.t, r.seq, r.last_t";
inline constexpr int kRecordColumnCount = 6;

// The channels of the set that a read takes: those of wanted in the set, all when none is wanted.
std::vector<int> ChannelsRead(RecordSet set, std::span<const int> wanted);

// The columns of a set's table after record_id: unit, rtc, the channels (all, or those given).
std::string SetColumns(RecordSet set, std::string_view alias);
std::string SetColumns(std::span<const int> channels, std::string_view alias);
int SetColumnCount(RecordSet set);

// A telemetry record's RTC is also its field bytes at the RTC's place: put back after reading.
void RestoreRtcField(DerivedRecord& record);

}  // namespace korvenix
