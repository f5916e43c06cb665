#pragma once
// What the main window shows of one record, computed together from the store: the grid's value
// texts with their limit states, and the captions above the chart for the selected channel.

#include <array>
#include <optional>
#include <string>

#include "config/limits_ini.h"
#include "decoding/channel_table.h"
#include "decoding/record_store.h"
#include "window_logic/limit_state.h"

namespace korvenix {

// Each part that is empty leaves what the window shows as it is.
struct RecordView {
  // RecordValueTexts of record n; empty when n is no record number.
  std::optional<std::array<std::string, kChannelCount>> values;
  // RecordLimitStates of record n: all within when n is no record number.
  std::array<LimitState, kChannelCount> limitStates{};
  // TimeSpanCaption of the channel's set: empty while the set holds no record.
  std::optional<std::string> timeSpan;
  // RtcCaptionOfRecord of record n of the channel's set.
  std::optional<std::string> rtc;
};

RecordView ViewOfRecord(const RecordStore& store, int recordNumber, int channel,
                        const LimitsTable& limits, char decimalSeparator);

}  // namespace korvenix
