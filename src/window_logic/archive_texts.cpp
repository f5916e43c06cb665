#include "window_logic/archive_texts.h"

#include <algorithm>
#include <cctype>

#include "archive/open_archive.h"
#include "archive/sqlite_archive.h"
#include "capture/utc_time.h"
#include "io/message_text.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

constexpr std::string_view kServiceKey = "service=";
constexpr std::string_view kServiceUri = "postgresql://?service=";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsServiceName(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%70assword" is "password" to libpq as well.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// A server URI in its parts: "scheme://" user part "@" hosts, then path, query and fragment.
struct ServerUri {
  std::string_view scheme;    // "postgresql://"
  std::string_view user;      // before the password; empty without a user part
  std::string_view password;  // without ":"; empty without one
  bool hasUserPart = false;
  std::string_view hosts;
  std::string_view path;      // from "/" to "?" or "#"
  std::string_view query;     // without "?"
  std::string_view fragment;  // with "#"
};

ServerUri SplitServerUri(std::string_view location) {
  ServerUri uri;
  const std::size_t schemeEnd = location.find("://") + 3;
  uri.scheme = location.substr(0, schemeEnd);
  std::string_view rest = location.substr(schemeEnd);
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  rest.remove_prefix(authorityEnd);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    uri.hasUserPart = true;
    const std::string_view userPart = authority.substr(0, at);
    const std::size_t colon = userPart.find(':');
    uri.user = userPart.substr(0, colon);
    if (colon != std::string_view::npos) uri.password = userPart.substr(colon + 1);
    authority.remove_prefix(at + 1);
  }
  uri.hosts = authority;
  const std::size_t hash = std::min(rest.find('#'), rest.size());
  uri.fragment = rest.substr(hash);
  rest = rest.substr(0, hash);
  const std::size_t question = std::min(rest.find('?'), rest.size());
  uri.path = rest.substr(0, question);
  if (question < rest.size()) uri.query = rest.substr(question + 1);
  return uri;
}

std::vector<std::string_view> QueryParameters(std::string_view query) {
  std::vector<std::string_view> parameters;
  while (!query.empty()) {
    const std::size_t amp = std::min(query.find('&'), query.size());
    parameters.push_back(query.substr(0, amp));
    query.remove_prefix(std::min(amp + 1, query.size()));
  }
  return parameters;
}

bool IsPasswordParameter(std::string_view parameter) {
  return PercentDecoded(parameter.substr(0, parameter.find('='))) == "password";
}

// Every password the location holds, as written and decoded: none of them may be shown.
std::vector<std::string> PasswordsOf(std::string_view location) {
  std::vector<std::string> passwords;
  if (!IsServerLocation(location)) return passwords;
  const ServerUri uri = SplitServerUri(location);
  std::vector<std::string_view> written{uri.password};
  for (const std::string_view parameter : QueryParameters(uri.query)) {
    const std::size_t equals = parameter.find('=');
    if (IsPasswordParameter(parameter) && equals != std::string_view::npos) {
      written.push_back(parameter.substr(equals + 1));
    }
  }
  for (const std::string_view password : written) {
    if (password.empty()) continue;
    passwords.emplace_back(password);
    passwords.push_back(PercentDecoded(password));
  }
  return passwords;
}

std::string WithoutPasswords(std::string text, const std::vector<std::string>& passwords) {
  for (const std::string& password : passwords) {
    for (std::size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at)) {
      text.replace(at, password.size(), "***");
    }
  }
  return text;
}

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
  if (!IsServerLocation(location)) return std::string(location);
  const ServerUri uri = SplitServerUri(location);
  std::string shown(uri.scheme);
  if (uri.hasUserPart) {
    shown += uri.user;
    shown += '@';
  }
  shown += uri.hosts;
  shown += uri.path;
  std::string query;
  for (const std::string_view parameter : QueryParameters(uri.query)) {
    if (IsPasswordParameter(parameter)) continue;
    if (!query.empty()) query += '&';
    query += parameter;
  }
  if (!query.empty()) shown += "?" + query;
  shown += uri.fragment;
  return shown;
}

std::string ShownLocation(std::string_view location) {
  return StatusText(LocationWithoutPassword(location));
}

bool OpensAsArchive(std::string_view location, std::span<const std::uint8_t> firstBytes) {
  if (IsServerLocation(location)) return true;
  return firstBytes.size() >= kSqliteFileHeader.size() &&
         std::equal(kSqliteFileHeader.begin(), kSqliteFileHeader.end(), firstBytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string UtcText(std::int64_t seconds) {
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

PassRowTexts PassRow(const PassSummary& pass) {
  std::string stations;
  for (const auto& [name, records] : pass.stations) {
    if (!stations.empty()) stations += ", ";
    stations += EscapeControlCharacters(name) + "=" + std::to_string(records);
  }
  return {UtcText(pass.start), UtcText(pass.end), std::to_string(pass.power),
          std::to_string(pass.telemetry), std::move(stations)};
}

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
  const bool named = why.starts_with(std::string(location) + ": ") || why.starts_with(shown + ": ");
  std::string text = named ? std::string(why) : shown + ": " + std::string(why);
  return StatusText(WithoutPasswords(std::move(text), PasswordsOf(location)));
}

}  // namespace korvenix
