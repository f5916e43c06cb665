#pragma once
// SQL that both storage back ends send alike: the timeline's order and the columns of records and
// of the decoded sets.

#include <string>
#include <string_view>

#include "archive/archive_types.h"

namespace korvenix {

inline constexpr char kKeyOrder[] = " ORDER BY r.t, r.seq, r.frame_hash";
inline constexpr char kKeyOrderDescending[] = " ORDER BY r.t DESC, r.seq DESC, r.frame_hash DESC";
inline constexpr char kRecordColumns[] = "r.id, r.frame_hash, r.frame, r.t, r.seq, r.last_t";
inline constexpr int kRecordColumnCount = 6;

// The columns of a set's table after record_id: unit, rtc, the channels.
std::string SetColumns(RecordSet set, std::string_view alias);
int SetColumnCount(RecordSet set);

// A telemetry record's RTC is also its field bytes at the RTC's place: put back after reading.
void RestoreRtcField(DerivedRecord& record);

}  // namespace korvenix
