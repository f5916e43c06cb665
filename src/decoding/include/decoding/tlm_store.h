#pragma once
// The record store: two sets of 10000 decoded packets, numbered from 1, allocated once for the
// whole run. A reset sets only the counts back to 0; records are overwritten by the next load
// and never cleared, so a record above its set's count keeps an earlier load's data.

#include <array>
#include <string>
#include <vector>

#include "decoding/channel_table.h"

namespace korvenix {

inline constexpr int kRecordCapacity = 10000;

struct TlmRecord {
  std::string timeText;   // reception time (frameTime when the packet was decoded)
  std::string clockText;  // RTC text current when the record was stored
  std::string dumpText;   // the frame's hex line
  std::array<double, kChannelCount> values{};
};

class TlmStore {
 public:
  TlmStore() : powerRecords_(kRecordCapacity), telemetryRecords_(kRecordCapacity) {}

  // Record n, 1 to 10000.
  TlmRecord& Record(RecordSet set, int n) { return Records(set)[static_cast<std::size_t>(n - 1)]; }
  const TlmRecord& Record(RecordSet set, int n) const {
    return Records(set)[static_cast<std::size_t>(n - 1)];
  }
  static bool IsRecordNumber(int n) { return n >= 1 && n <= kRecordCapacity; }

  int& Count(RecordSet set) { return set == RecordSet::kPower ? powerCount : telemetryCount; }
  int Count(RecordSet set) const { return set == RecordSet::kPower ? powerCount : telemetryCount; }

  int powerCount = 0;
  int telemetryCount = 0;

 private:
  using RecordArray = std::vector<TlmRecord>;

  RecordArray& Records(RecordSet set) {
    return set == RecordSet::kPower ? powerRecords_ : telemetryRecords_;
  }
  const RecordArray& Records(RecordSet set) const {
    return set == RecordSet::kPower ? powerRecords_ : telemetryRecords_;
  }

  RecordArray powerRecords_;
  RecordArray telemetryRecords_;
};

}  // namespace korvenix
