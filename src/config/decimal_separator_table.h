#pragma once
// Qt's locale data reduced to the decimal separator, generated into decimal_separator_table.cpp
// by tests/config/decimal_separator_table_generator.cpp. Every list is sorted for binary search.

#include <span>
#include <string_view>

namespace korvenix {

struct LocaleSeparator {
  std::string_view name;  // language[_Script][_TERRITORY] in Qt's codes, e.g. "de_CH"
  char separator;
};

struct LanguageAlias {
  std::string_view code;      // another code Qt reads as the language, e.g. "deu" or "no"
  std::string_view language;  // the code in the rows, e.g. "de" or "nb"
};

// Only the names whose separator differs from what a less specific name gives; a name without
// any row has '.'.
extern const std::span<const LocaleSeparator> kLocaleSeparators;
extern const std::span<const LanguageAlias> kLanguageAliases;
// Every script code Qt reads, in the letter case Qt requires (e.g. "Latn").
extern const std::span<const std::string_view> kScriptCodes;

}  // namespace korvenix
