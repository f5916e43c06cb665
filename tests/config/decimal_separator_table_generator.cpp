// Writes src/config/decimal_separator_table.cpp from Qt's locale data, so that the batch decoder
// knows every locale's decimal separator without linking Qt. Run it again after a Qt upgrade:
//
//   cmake --build --preset ci --target decimal_separator_table_generator
//   table=src/config/decimal_separator_table.cpp
//   build/ci/tests/config/decimal_separator_table_generator >$table
//
// It asks Qt about every language Qt has data for, alone and combined with every script and
// territory code Qt knows, and keeps a row only where the lookup's fallback would otherwise
// answer wrongly. The fallback tries language_Script_TERRITORY, language_Script,
// language_TERRITORY, language, in that order, and else answers '.'; decimal_separator.cpp
// follows the same order.

#include <QLocale>
#include <QString>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kThisFile = "tests/config/decimal_separator_table_generator.cpp";

using Rows = std::map<std::string, char>;
using Aliases = std::map<std::string, std::string>;

// As the program reads Qt: the first character, '.' where that is missing or not ASCII.
char SeparatorOf(const std::string& name) {
  const QString point = QLocale(QString::fromStdString(name)).decimalPoint();
  const char16_t c = point.isEmpty() ? u'.' : point.front().unicode();
  return c < 128 ? static_cast<char>(c) : '.';
}

std::string Code(const QString& code) {
  return code.toStdString();
}

std::string Joined(const std::string& language, const std::string& script,
                   const std::string& territory) {
  std::string name = language;
  if (!script.empty()) name += '_' + script;
  if (!territory.empty()) name += '_' + territory;
  return name;
}

// The names the lookup tries, most specific first.
std::vector<std::string> FallbackNames(const std::string& language, const std::string& script,
                                       const std::string& territory) {
  std::vector<std::string> names;
  if (!script.empty() && !territory.empty()) names.push_back(Joined(language, script, territory));
  if (!script.empty()) names.push_back(Joined(language, script, ""));
  if (!territory.empty()) names.push_back(Joined(language, "", territory));
  names.push_back(language);
  return names;
}

char FallbackSeparator(const Rows& rows, const std::string& language, const std::string& script,
                       const std::string& territory) {
  for (const std::string& name : FallbackNames(language, script, territory)) {
    const auto row = rows.find(name);
    if (row != rows.end()) return row->second;
  }
  return '.';
}

void AddRowIfNeeded(Rows& rows, const std::string& language, const std::string& script,
                    const std::string& territory) {
  const std::string name = Joined(language, script, territory);
  const char separator = SeparatorOf(name);
  if (separator != FallbackSeparator(rows, language, script, territory)) rows[name] = separator;
}

std::set<QLocale::Language> LanguagesWithData() {
  std::set<QLocale::Language> languages;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (locale.language() != QLocale::C) languages.insert(locale.language());
  }
  return languages;
}

std::vector<std::string> ScriptCodes() {
  // ISO 15924's code for an unknown script: Qt reads it as a script, AnyScript, but does not
  // give it as the code of AnyScript.
  std::set<std::string> codes = {"Zzzz"};
  for (int script = QLocale::AnyScript + 1; script <= QLocale::LastScript; ++script) {
    codes.insert(Code(QLocale::scriptToCode(QLocale::Script(script))));
  }
  return {codes.begin(), codes.end()};
}

std::vector<std::string> TerritoryCodes() {
  std::vector<std::string> codes;
  for (int territory = QLocale::AnyTerritory + 1; territory <= QLocale::LastTerritory;
       ++territory) {
    codes.push_back(Code(QLocale::territoryToCode(QLocale::Territory(territory))));
  }
  return codes;
}

// Level by level from the least specific, as each level falls back only on the ones before it.
Rows SeparatorRows(const std::set<QLocale::Language>& languages,
                   const std::vector<std::string>& scripts,
                   const std::vector<std::string>& territories) {
  Rows rows;
  for (const QLocale::Language language : languages) {
    const std::string code = Code(QLocale::languageToCode(language));
    AddRowIfNeeded(rows, code, "", "");
    for (const std::string& script : scripts) AddRowIfNeeded(rows, code, script, "");
    for (const std::string& territory : territories) AddRowIfNeeded(rows, code, "", territory);
    for (const std::string& script : scripts) {
      for (const std::string& territory : territories) {
        AddRowIfNeeded(rows, code, script, territory);
      }
    }
  }
  return rows;
}

std::set<std::string> LanguagesOf(const Rows& rows) {
  std::set<std::string> languages;
  for (const auto& row : rows) languages.insert(row.first.substr(0, row.first.find('_')));
  return languages;
}

// The other two- and three-letter codes Qt reads as a language of the rows: "deu" and "ger"
// for "de", and legacy codes such as "no" for "nb".
Aliases LanguageAliases(const Rows& rows) {
  const std::set<std::string> languagesOfRows = LanguagesOf(rows);
  Aliases aliases;
  const auto addIfAlias = [&](const std::string& alias) {
    const std::string code =
        Code(QLocale::languageToCode(QLocale(QString::fromStdString(alias)).language()));
    if (code != alias && languagesOfRows.contains(code)) aliases[alias] = code;
  };
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      addIfAlias({a, b});
      for (char c = 'a'; c <= 'z'; ++c) addIfAlias({a, b, c});
    }
  }
  return aliases;
}

void PrintRows(const Rows& rows) {
  std::printf("constexpr LocaleSeparator kSeparatorRows[] = {\n");
  for (const auto& [name, separator] : rows) {
    std::printf("    {\"%s\", '%c'},\n", name.c_str(), separator);
  }
  std::printf("};\n\n");
}

void PrintAliases(const Aliases& aliases) {
  std::printf("constexpr LanguageAlias kAliasRows[] = {\n");
  for (const auto& [alias, code] : aliases) {
    std::printf("    {\"%s\", \"%s\"},\n", alias.c_str(), code.c_str());
  }
  std::printf("};\n\n");
}

void PrintScriptCodes(const std::vector<std::string>& scripts) {
  std::printf("constexpr std::string_view kScriptRows[] = {\n");
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    std::printf("%s\"%s\",", i % 12 == 0 ? "    " : " ", scripts[i].c_str());
    if (i % 12 == 11 || i + 1 == scripts.size()) std::printf("\n");
  }
  std::printf("};\n");
}

bool SeparatorsArePlain(const Rows& rows) {
  for (const auto& row : rows) {
    if (row.second < ' ' || row.second == '\'' || row.second == '\\' || row.second > '~') {
      std::fprintf(stderr, "%s: separator %d needs escaping\n", row.first.c_str(), row.second);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  const std::vector<std::string> scripts = ScriptCodes();
  const Rows rows = SeparatorRows(LanguagesWithData(), scripts, TerritoryCodes());
  if (!SeparatorsArePlain(rows)) return 1;
  std::printf("// Generated from Qt %s by %s; do not edit.\n\n", qVersion(), kThisFile);
  std::printf("#include \"decimal_separator_table.h\"\n\nnamespace korvenix {\nnamespace {\n\n");
  std::printf("// One row to a line.\n// clang-format off\n");
  const Aliases aliases = LanguageAliases(rows);
  PrintRows(rows);
  PrintAliases(aliases);
  PrintScriptCodes(scripts);
  std::printf("// clang-format on\n\n}  // namespace\n\n");
  std::printf("const std::span<const LocaleSeparator> kLocaleSeparators{kSeparatorRows};\n");
  std::printf("const std::span<const LanguageAlias> kLanguageAliases{kAliasRows};\n");
  std::printf("const std::span<const std::string_view> kScriptCodes{kScriptRows};\n\n");
  std::printf("}  // namespace korvenix\n");
  std::fprintf(stderr, "%zu rows, %zu language aliases, %zu script codes\n", rows.size(),
               aliases.size(), scripts.size());
  return 0;
}
