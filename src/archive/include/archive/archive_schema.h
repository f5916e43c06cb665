#pragma once
// The channel columns of the archive's tables and views, made from the channel table for every
// database alike: a channel's column bears its name; a name that two channels of one set share
// gets the channel's index appended (LAST_CMD_ID_104), and the views over both sets put the set
// before the names they share (power_CMD_CNT, telemetry_CMD_CNT), so that every column name is
// unique where it is read.

#include <string>
#include <string_view>

#include "decoding/channel_table.h"

namespace korvenix {

// Unique within the channel's set: the column of its table and of the set's view.
std::string ChannelColumn(int channel);

// Unique over both sets: the column of a view that joins them.
std::string QualifiedChannelColumn(int channel);

// The name quoted for SQL ("5VBUS_V" begins with a digit).
std::string QuotedName(std::string_view name);

// The engineering value of a channel in SQL from its raw column and the flight-unit column
// ('FU3' or 'FU4'), computed exactly as the decoder does: a * x + b * (x * x) + k in double
// precision, products first, then the sums from the left.
std::string ConversionSql(int channel, std::string_view raw, std::string_view unit);

// "power" or "telemetry": the name of a set's table; its view of engineering values adds
// "_values".
std::string_view SetTableName(RecordSet set);

}  // namespace korvenix
