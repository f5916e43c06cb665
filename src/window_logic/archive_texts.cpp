/*
 * Turns archive locations, pass summaries and load results into the texts the window shows.
 * ArchiveLocationOf turns what the user typed into a location, and every shown location goes
 * through LocationWithoutPassword. ArchiveFaultText also blots the location's passwords out of the
 * whole message. The pass helpers format pass summaries as table rows and a one-line summary and
 * turn chosen rows into time ranges. OpensAsArchive decides from a location and a file's first
 * bytes whether to open it as an archive.
 */
#include "window_logic/archive_texts.h"

#include <algorithm>
#include <cctype>

#include "archive/open_archive.h"
#include "archive/server_location.h"
#include "archive/sqlite_archive.h"
#include "capture/utc_time.h"
#include "io/message_text.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

constexpr std::string_view kServiceKey = "service=";
// A bare service name, or "service=NAME", becomes this URI with the name appended.
constexpr std::string_view kServiceUri = "postgresql://?service=";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// At least one character, all letters, digits, '_' or '-'; text holding '/', '.' or a space fails.
bool IsServiceName(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  });
}

// Plural(1, "pass", "passes") gives "1 pass", Plural(0, ...) gives "0 passes".
std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string ArchiveLocationOf(std::string_view typed) {
  const std::string_view text = Trimmed(typed);
  if (IsServerLocation(text)) return std::string(text);
  if (text.starts_with(kServiceKey) && IsServiceName(text.substr(kServiceKey.size()))) {
    return std::string(kServiceUri) + std::string(text.substr(kServiceKey.size()));
  }
  if (IsServiceName(text)) return std::string(kServiceUri) + std::string(text);
  return std::string(text);
}

std::string LocationWithoutPassword(std::string_view location) {
  return ArchiveLocationName(location);
}

std::string ShownLocation(std::string_view location) {
  return StatusText(LocationWithoutPassword(location));
}

// Server locations need no header check; a file must begin with the whole SQLite header, so fewer
// first bytes than the header never open as an archive.
bool OpensAsArchive(std::string_view location, std::span<const std::uint8_t> firstBytes) {
  if (IsServerLocation(location)) return true;
  return firstBytes.size() >= kSqliteFileHeader.size() &&
         std::equal(kSqliteFileHeader.begin(), kSqliteFileHeader.end(), firstBytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string UtcText(std::int64_t seconds) {
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

// Names are escaped before joining, so a control character in a name cannot break the row;
// stations A with 3 records and B with 5 give "A=3, B=5", in the order pass.stations yields them.
PassRowTexts PassRow(const PassSummary& pass) {
  std::string stations;
  for (const auto& [name, records] : pass.stations) {
    if (!stations.empty()) stations += ", ";
    stations += EscapeControlCharacters(name) + "=" + std::to_string(records);
  }
  return {UtcText(pass.start), UtcText(pass.end), std::to_string(pass.power),
          std::to_string(pass.telemetry), std::move(stations)};
}

// Row numbers outside the pass list are dropped and the rest sorted by pass start, so chosen {2,
// 0, 2, 9} over three passes keeps 0, 2, 2. std::unique then removes repeats that sorting put next
// to each other. Each range ends one second past its pass's end.
std::vector<TimeRange> PassRanges(std::span<const PassSummary> passes,
                                  std::span<const int> chosen) {
  std::vector<int> rows(chosen.begin(), chosen.end());
  std::erase_if(rows, [&](int row) { return row < 0 || row >= std::ssize(passes); });
  const auto at = [&](int row) { return passes[static_cast<std::size_t>(row)]; };
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return at(a).start < at(b).start; });
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<TimeRange> ranges;
  for (const int row : rows) ranges.push_back({at(row).start, at(row).end + 1});
  return ranges;
}

// first is the earliest-starting pass and last the latest-starting one, so the closing date is
// that pass's end, not necessarily the latest end; dates are the first ten characters of the
// formatted time.
std::string PassListText(std::span<const PassSummary> passes) {
  if (passes.empty()) return "no passes: the archive holds no record with a time";
  const auto [first, last] = std::minmax_element(
      passes.begin(), passes.end(),
      [](const PassSummary& a, const PassSummary& b) { return a.start < b.start; });
  return Plural(std::ssize(passes), "pass", "passes") + " from " +
         UtcText(first->start).substr(0, 10) + " to " + UtcText(last->end).substr(0, 10);
}

std::string DateRangeText(std::int64_t from, std::int64_t to) {
  return UtcText(from) + " to " + UtcText(to) + " UTC";
}

std::string ChoiceText(std::string_view what, std::int64_t power, std::int64_t telemetry) {
  return std::string(what) + ": " + std::to_string(power) + " power and " +
         std::to_string(telemetry) + " telemetry records";
}

// With capacity 1000, power 1500 and telemetry 2000 give "More than 1000 power and telemetry
// records: ..."; telemetry alone over gives "... 1000 telemetry records ..."; neither over gives
// nullopt.
std::optional<std::string> TooManyRecordsText(std::int64_t power, std::int64_t telemetry,
                                              int capacity) {
  std::string sets;
  if (power > capacity) sets = "power";
  if (telemetry > capacity) sets += sets.empty() ? "telemetry" : " and telemetry";
  if (sets.empty()) return std::nullopt;
  return "More than " + std::to_string(capacity) + " " + sets +
         " records: the window loads the first " + std::to_string(capacity) +
         " of a set. History shows a channel over the whole span; or choose a narrower range.";
}

std::string ArchiveLoadedText(std::string_view location, std::string_view what,
                              const LoadResult& result, int capacity) {
  // Power is derived as frames decoded less telemetry decoded: 120 frames with 20 telemetry show
  // 100 power records.
  const int power = result.framesDecoded - result.telemetryDecoded;
  std::string text =
      LocationWithoutPassword(location) + ": " + ChoiceText(what, power, result.telemetryDecoded);
  if (result.skippedBeyondCapacity > 0) {
    text += "; " + Plural(result.skippedBeyondCapacity, "record", "records") +
            " not loaded, a record set holds at most " + std::to_string(capacity) +
            " records: File > History shows a channel over the whole span";
  }
  return StatusText(text);
}

std::string ArchiveFaultText(std::string_view location, std::string_view why) {
  // A file's messages begin with its path already.
  const std::string shown = LocationWithoutPassword(location);
  // Either the raw location or its password-free form counts as the prefix, so such a message is
  // not prefixed twice; blotting then removes the passwords even from a raw prefix.
  const bool named = why.starts_with(std::string(location) + ": ") || why.starts_with(shown + ": ");
  std::string text = named ? std::string(why) : shown + ": " + std::string(why);
  return StatusText(Blotted(std::move(text), PasswordsIn(location)));
}

}  // namespace korvenix
