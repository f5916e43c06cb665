#pragma once
// The window's texts of a station archive, without any widget: where an archive is (what the
// user typed into the location field), the location as it may be shown or remembered (never with
// a password), the rows of the pass table, what a choice of passes or a date range holds, and
// the status line after a load.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_tables.h"
#include "archive/archive_types.h"
#include "capture/load_result.h"

namespace korvenix {

// The file dialog's filter for archives ("description|patterns|..."; see SplitDialogFilter).
inline constexpr std::string_view kArchiveFileFilter =
    "Station Archives (*.kvxa, *.sqlite)|*.kvxa *.sqlite *.sqlite3 *.db|All Files (*.*)|*.*";

// The location OpenArchive takes for what the location field holds (blanks around it ignored):
// a "postgresql://" or "postgres://" URI as it is; "service=NAME", or a bare NAME of letters,
// digits, "_" and "-", as the service's URI "postgresql://?service=NAME"; anything else as the
// path of a file. Empty when nothing was typed.
std::string ArchiveLocationOf(std::string_view typed);

// The location without a password, as messages, titles, Open Recent and the settings hold it: a
// server URI loses the password of its user part ("user:secret@" becomes "user@") and every
// "password" parameter; a file's path stays as it is.
std::string LocationWithoutPassword(std::string_view location);

// The location as the window shows it: without a password, control characters escaped.
std::string ShownLocation(std::string_view location);

// Whether one file given to the window (command line, drop, Open Recent) is an archive: a server
// location, or a file whose first bytes are those of every SQLite file.
bool OpensAsArchive(std::string_view location, std::span<const std::uint8_t> firstBytes);

// "2016-03-17 09:00:00" of UTC seconds.
std::string UtcText(std::int64_t seconds);

// A row of the pass table: its first and last record's time (UTC), the records of each set, and
// the stations that heard it with their records ("A=12, B=3"), names escaped.
struct PassRowTexts {
  std::string start;
  std::string end;
  std::string power;
  std::string telemetry;
  std::string stations;
  friend bool operator==(const PassRowTexts&, const PassRowTexts&) = default;
};
PassRowTexts PassRow(const PassSummary& pass);

// The ranges that hold the chosen passes (indexes into passes, in any order): from a pass's first
// record to just after its last, in time order.
std::vector<TimeRange> PassRanges(std::span<const PassSummary> passes, std::span<const int> chosen);

// What the pass list says once it is read: "42 passes from 2016-03-17 to 2016-05-02", or that
// the archive holds none.
std::string PassListText(std::span<const PassSummary> passes);

// "2016-03-17 00:00:00 to 2016-03-18 00:00:00 UTC": a date range as the dialog and the status
// line name it.
std::string DateRangeText(std::int64_t from, std::int64_t to);

// What a choice holds: "3 passes: 360 power and 120 telemetry records" (what is "3 passes" or
// a date range's text).
std::string ChoiceText(std::string_view what, std::int64_t power, std::int64_t telemetry);

// The warning when a choice holds more records of a set than the store takes; none when both
// sets fit: which set, that only the first capacity records are loaded, and where to look
// instead (the history chart, or a narrower range).
std::optional<std::string> TooManyRecordsText(std::int64_t power, std::int64_t telemetry,
                                              int capacity);

// The status line after a load: "<location>: <what>: 360 power and 120 telemetry records", and
// when records did not fit: "; 2000 records not loaded, a record set holds at most 10000
// records: File > History shows a channel over the whole span".
std::string ArchiveLoadedText(std::string_view location, std::string_view what,
                              const LoadResult& result, int capacity);

// "<location>: <why>" for an archive that could not be opened or read.
std::string ArchiveFaultText(std::string_view location, std::string_view why);

}  // namespace korvenix
