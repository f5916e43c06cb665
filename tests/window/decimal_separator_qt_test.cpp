// The generated table against the Qt it was made from: a Qt whose locale data differs fails here,
// and the table is then generated again (tests/config/decimal_separator_table_generator.cpp).

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/decimal_separator.h"

namespace korvenix {
namespace {

using Names = std::vector<std::string>;

char QtSeparator(const std::string& name) {
  const QString point = QLocale(QString::fromStdString(name)).decimalPoint();
  const char16_t c = point.isEmpty() ? u'.' : point.front().unicode();
  return c < 128 ? static_cast<char>(c) : '.';
}

// "name: table 'X', Qt 'Y'" for each name where the two differ.
Names Disagreements(const Names& names) {
  Names disagreements;
  for (const std::string& name : names) {
    const char table = DecimalSeparatorOfLocale(name);
    const char qt = QtSeparator(name);
    if (table != qt) {
      disagreements.push_back(name + ": table '" + table + "', Qt '" + qt + "'");
    }
  }
  return disagreements;
}

std::string Code(const QString& code) {
  return code.toStdString();
}

QList<QLocale> AllLocales() {
  return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

std::set<std::string> LanguageCodesWithData() {
  std::set<std::string> codes;
  for (const QLocale& locale : AllLocales())
    codes.insert(Code(QLocale::languageToCode(locale.language())));
  return codes;
}

Names TerritoryCodes() {
  Names codes;
  for (int territory = QLocale::AnyTerritory + 1; territory <= QLocale::LastTerritory;
       ++territory) {
    codes.push_back(Code(QLocale::territoryToCode(QLocale::Territory(territory))));
  }
  return codes;
}

TEST(DecimalSeparatorTable, AgreesWithQtOnEveryLocaleQtLists) {
  Names names;
  for (const QLocale& locale : AllLocales()) {
    for (const QString& name : {locale.name(), locale.bcp47Name()}) {
      names.push_back(Code(name));
      names.push_back(Code(name) + ".UTF-8");
    }
  }
  EXPECT_EQ(Disagreements(names), Names{});
}

// Three-letter and legacy codes too ("deu", "no").
TEST(DecimalSeparatorTable, AgreesWithQtOnEveryLanguageCode) {
  Names names;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      names.push_back({a, b});
      for (char c = 'a'; c <= 'z'; ++c) names.push_back({a, b, c});
    }
  }
  EXPECT_EQ(Disagreements(names), Names{});
}

TEST(DecimalSeparatorTable, AgreesWithQtOnEveryLanguageInEveryTerritory) {
  Names names;
  for (const std::string& language : LanguageCodesWithData()) {
    for (const std::string& territory : TerritoryCodes())
      names.push_back(language + '_' + territory);
  }
  EXPECT_EQ(Disagreements(names), Names{});
}

// Each script with the languages written in it, alone and in every territory.
TEST(DecimalSeparatorTable, AgreesWithQtOnEveryScriptOfALanguage) {
  std::set<std::pair<QLocale::Language, QLocale::Script>> pairs;
  for (const QLocale& locale : AllLocales()) pairs.insert({locale.language(), locale.script()});
  Names names;
  for (const auto& [language, script] : pairs) {
    const std::string prefix =
        Code(QLocale::languageToCode(language)) + '_' + Code(QLocale::scriptToCode(script));
    names.push_back(prefix);
    for (const std::string& territory : TerritoryCodes()) names.push_back(prefix + '_' + territory);
  }
  EXPECT_EQ(Disagreements(names), Names{});
}

// Only a script code lets the territory after it count: "de_Latn_CH" is Swiss, "de_Xxxx_CH" German.
TEST(DecimalSeparatorTable, KnowsEveryScriptCode) {
  Names names = {"de_Zzzz_CH"};
  for (int script = QLocale::AnyScript + 1; script <= QLocale::LastScript; ++script) {
    names.push_back("de_" + Code(QLocale::scriptToCode(QLocale::Script(script))) + "_CH");
  }
  EXPECT_EQ(Disagreements(names), Names{});
}

}  // namespace
}  // namespace korvenix
