#pragma once
// SQL that both storage back ends send alike: the timeline's order and the columns of records and
// of the decoded sets.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_types.h"

namespace korvenix {

// A row of a set's table without its unit: what a damaged archive can hold.
inline constexpr char kRecordWithoutUnit[] = "a decoded record without its unit";
inline constexpr char kKeyOrder[] = " ORDER BY r.t, r.seq, r.frame_hash";
inline constexpr char kKeyOrderDescending[] = " ORDER BY r.t DESC, r.seq DESC, r.frame_hash DESC";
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
