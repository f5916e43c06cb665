#pragma once
// The list of counted records with their reception time and RTC text, which the CSV does not
// carry: "set;record;time;rtc", then one line per power record 1..powerCount and per telemetry
// record 1..telemetryCount, CR LF line ends.

#include <ostream>
#include <string>
#include <string_view>

#include "decoding/record_store.h"

namespace korvenix {

// Printable ASCII stays; "\", ";" and every other byte become "\x" and two upper-case hex
// digits, so a field never holds a separator or a line break.
void AppendEscapedField(std::string& out, std::string_view text);

void WriteRecordList(std::ostream& out, const RecordSource& records);

}  // namespace korvenix
