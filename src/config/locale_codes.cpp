/*
 * Reads a locale name into language, script and territory codes in the table's letter case.
 * LeadingTags cuts the name at any of _ - . @ into at most three alphanumeric tags. ReadLocaleName
 * then assigns those tags, mapping language aliases through kLanguageAliases. It accepts a script
 * only when the tag appears in kScriptCodes.
 */
#include "locale_codes.h"

#include <algorithm>
#include <vector>

#include "decimal_separator_table.h"

namespace korvenix {
namespace {

constexpr std::string_view kTagSeparators = "_-.@";

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Lowercase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string Uppercase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// At most the three tags that can matter: language, script, territory.
std::vector<std::string_view> LeadingTags(std::string_view name) {
  std::vector<std::string_view> tags;
  while (tags.size() < 3) {
    // For "de_DE.UTF-8" the tags are de, DE and UTF; "C.UTF-8" yields C first, which the length
    // check in ReadLocaleName refuses.
    const std::size_t end = name.find_first_of(kTagSeparators);
    const std::string_view tag = name.substr(0, end);
    if (tag.empty() || !std::ranges::all_of(tag, IsAsciiLetterOrDigit)) break;
    tags.push_back(tag);
    if (end == std::string_view::npos) break;
    name.remove_prefix(end + 1);
  }
  return tags;
}

std::string LanguageOfCode(std::string_view tag) {
  std::string code = Lowercase(tag);
  // lower_bound needs kLanguageAliases sorted by code; the tag is lowercased first, so "DEU" finds
  // the same row as "deu".
  const auto alias = std::ranges::lower_bound(kLanguageAliases, code, {}, &LanguageAlias::code);
  if (alias != kLanguageAliases.end() && alias->code == code) code = alias->language;
  return code;
}

bool IsScriptCode(std::string_view tag) {
  // binary_search compares exactly, so "latn" is no script; it is then read as a territory, and
  // since it has four letters it is dropped.
  return std::ranges::binary_search(kScriptCodes, tag);
}

std::string TerritoryOfCode(std::string_view tag) {
  return tag.size() == 2 || tag.size() == 3 ? Uppercase(tag) : std::string();
}

}  // namespace

std::optional<LocaleCodes> ReadLocaleName(std::string_view name) {
  const std::vector<std::string_view> tags = LeadingTags(name);
  if (tags.empty() || tags[0].size() < 2 || tags[0].size() > 3) return std::nullopt;
  LocaleCodes codes{LanguageOfCode(tags[0]), "", ""};
  std::size_t next = 1;
  if (next < tags.size() && IsScriptCode(tags[next])) codes.script = tags[next++];
  if (next < tags.size()) codes.territory = TerritoryOfCode(tags[next]);
  return codes;
}

}  // namespace korvenix
