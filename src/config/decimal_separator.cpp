/*
 * Maps a locale name to its decimal separator. ReadLocaleName splits the name into codes, and
 * FallbackNames lists the names to try, from most to least specific. The first of them found in
 * the sorted table decides. The result is '.' when the name cannot be read or no row matches.
 */
#include "config/decimal_separator.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/locale_name.h"
#include "decimal_separator_table.h"
#include "locale_codes.h"

namespace korvenix {
namespace {

// Most specific first. The table generator assumes this order; see its first comment.
std::vector<std::string> FallbackNames(const LocaleCodes& codes) {
  // For sr, Latn and RS the list is sr_Latn_RS, sr_Latn, sr_RS, sr; without a script it is just
  // sr_RS, sr.
  const std::string& language = codes.language;
  std::vector<std::string> names;
  if (!codes.script.empty() && !codes.territory.empty()) {
    names.push_back(language + '_' + codes.script + '_' + codes.territory);
  }
  if (!codes.script.empty()) names.push_back(language + '_' + codes.script);
  if (!codes.territory.empty()) names.push_back(language + '_' + codes.territory);
  names.push_back(language);
  return names;
}

std::optional<char> TableSeparator(std::string_view name) {
  // lower_bound needs kLocaleSeparators sorted by name; the equality test below turns the
  // insertion point into an exact match.
  const auto row = std::ranges::lower_bound(kLocaleSeparators, name, {}, &LocaleSeparator::name);
  if (row == kLocaleSeparators.end() || row->name != name) return std::nullopt;
  return row->separator;
}

}  // namespace

char DecimalSeparatorOfLocale(std::string_view localeName) {
  const std::optional<LocaleCodes> codes = ReadLocaleName(localeName);
  if (!codes) return '.';
  for (const std::string& name : FallbackNames(*codes)) {
    if (const std::optional<char> separator = TableSeparator(name)) return *separator;
  }
  return '.';
}

char UserDecimalSeparator() {
  return DecimalSeparatorOfLocale(
      NumericLocaleName([](const char* key) { return std::getenv(key); }));
}

}  // namespace korvenix
