/*
 * Applies limits.ini lines to a LimitsTable. Each line goes to ApplyLine, which skips comments and
 * finds the channel with FindChannel. ParseLimits then reads up to four comma-separated numbers,
 * and the channel's entry is replaced whole. ApplyLimitsIni numbers every line and keeps the first
 * few errors as notes. ReadLimitsIni applies the text only when the file could be read.
 */
#include "config/limits_ini.h"

#include <charconv>
#include <cmath>

#include "ini_lines.h"

namespace korvenix {
namespace {

constexpr std::size_t kLimitFields = 4;

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// One field: empty is no limit; anything but a whole finite number is an error.
bool ParseLimit(std::string_view field, std::optional<double>& limit, std::string& error) {
  field = Trim(field);
  if (field.empty()) return true;
  double value = 0;
  const char* end = field.data() + field.size();
  // from_chars reads '.' as the decimal point whatever the locale and takes no leading '+'; "inf"
  // and "nan" parse but fail isfinite, and stop != end rejects trailing text such as "4.6V".
  const auto [stop, failure] = std::from_chars(field.data(), end, value);
  if (failure != std::errc{} || stop != end || !std::isfinite(value)) {
    error = "'" + std::string(field) + "' is no number";
    return false;
  }
  limit = value;
  return true;
}

bool InRisingOrder(const ChannelLimits& limits) {
  const std::optional<double> ordered[] = {limits.redLow, limits.yellowLow, limits.yellowHigh,
                                           limits.redHigh};
  std::optional<double> previous;
  for (const auto& limit : ordered) {
    if (!limit) continue;
    // Missing fields are skipped and equal values pass: "4.6, , 4.8" is accepted, "4.8, , 4.6" is
    // not.
    if (previous && *limit < *previous) return false;
    previous = limit;
  }
  return true;
}

// The limits a line's value gives, or the error that keeps the line out.
std::optional<ChannelLimits> ParseLimits(std::string_view value, std::string& error) {
  ChannelLimits limits;
  std::optional<double>* const fields[] = {&limits.redLow, &limits.yellowLow, &limits.yellowHigh,
                                           &limits.redHigh};
  std::size_t index = 0;
  std::size_t start = 0;
  // <= lets a trailing comma, or an empty value, yield one more empty field, so an empty value
  // gives one empty field and clears the channel.
  while (start <= value.size()) {
    std::size_t end = value.find(',', start);
    if (end == std::string_view::npos) end = value.size();
    // Tested before parsing, so a fifth field is an error even when it is empty: "1,2,3,4," is
    // refused.
    if (index == kLimitFields) {
      error = "more than four limits";
      return std::nullopt;
    }
    if (!ParseLimit(value.substr(start, end - start), *fields[index++], error)) return std::nullopt;
    start = end + 1;
  }
  if (!InRisingOrder(limits)) {
    error = "the limits are not in rising order";
    return std::nullopt;
  }
  return limits;
}

// Applies one line; returns why it was left out, or nothing.
std::optional<std::string> ApplyLine(std::string_view line, LimitsTable& table) {
  // Leading blanks and tabs are trimmed before the comment test, so "  # x" is a comment.
  line = Trim(line);
  if (line.empty() || line.front() == '#' || line.front() == ';') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "no \"=\" between channel and limits";
  const ChannelLookup found = FindChannel(Trim(line.substr(0, equals)));
  if (!found.channel) return found.error;
  std::string error;
  const auto limits = ParseLimits(line.substr(equals + 1), error);
  if (!limits) return error;
  // The whole entry is replaced, so any field this line leaves empty loses the value an earlier
  // line gave it.
  table[static_cast<std::size_t>(*found.channel)] = *limits;
  return std::nullopt;
}

}  // namespace

LimitsNotes ApplyLimitsIni(std::string_view text, LimitsTable& limits) {
  LimitsNotes noted;
  int number = 0;
  ForEachIniLine(text, [&](std::string_view line) {
    // Every line is counted, blank and comment lines too, so the number matches the line in the
    // file.
    ++number;
    auto error = ApplyLine(line, limits);
    if (!error) return;
    if (noted.notes.size() < kReportedLimitsNotes) {
      noted.notes.push_back({number, std::move(*error)});
    } else {
      ++noted.more;
    }
  });
  return noted;
}

LimitsFileOutcome ReadLimitsIni(const std::string& path, LimitsTable& limits) {
  LimitsFileOutcome outcome;
  std::string text;
  outcome.read = ReadSmallRegularFile(path, kLargestLimitsIni, text);
  if (!outcome.read.ok) return outcome;
  LimitsNotes noted = ApplyLimitsIni(text, limits);
  outcome.notes = std::move(noted.notes);
  outcome.moreNotes = noted.more;
  return outcome;
}

}  // namespace korvenix
