/*
 * Checks how a locale name becomes the single character that separates a number's integer and
 * fraction digits, and how that name is picked from the environment. DecimalSeparatorOfLocale gets
 * names in many spellings, with territory, script, codeset and modifier parts, and the cases fix
 * which part wins: a territory's own data beats the language's, and an explicit script beats the
 * script a territory implies. NumericLocaleName is tested through an injected lookup, so the
 * process environment is not touched. UserDecimalSeparator reads the real environment under
 * ScopedEnvironmentVariable, which restores the prior value when it goes out of scope.
 */
#include "config/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "config/locale_name.h"

namespace korvenix {
namespace {

// One row of a table-driven check: name labels any failure, locale is the input text and separator
// is the expected character.
struct SeparatorCase {
  const char* name;
  const char* locale;
  char separator;
};

// SCOPED_TRACE adds the case name to any failure, and EXPECT_EQ does not stop the loop, so one run
// reports every wrong row.
void ExpectSeparators(std::initializer_list<SeparatorCase> cases) {
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecimalSeparatorOfLocale(c.locale), c.separator) << "locale \"" << c.locale << '"';
  }
}

// A territory with its own data overrides its language: de gives a comma but de_CH a point, and en
// gives a point but en_DE a comma. A territory without its own data, such as de_BR, falls back to
// the language.
TEST(DecimalSeparatorOfLocale, LanguagesAndTheirTerritories) {
  ExpectSeparators({
      {"German", "de", ','},
      {"German in Germany", "de_DE", ','},
      {"Swiss German differs from the language", "de_CH", '.'},
      {"German in Liechtenstein", "de_LI", '.'},
      {"German in a territory without own data takes the language's", "de_BR", ','},
      {"Brazilian Portuguese", "pt_BR", ','},
      {"European Portuguese", "pt_PT", ','},
      {"English", "en", '.'},
      {"US English", "en_US", '.'},
      {"English in Germany", "en_DE", ','},
      {"French", "fr_FR", ','},
      {"Swiss French keeps the comma", "fr_CH", ','},
      {"Swiss Italian", "it_CH", '.'},
      {"Russian", "ru_RU", ','},
      {"Spanish", "es_ES", ','},
      {"Mexican Spanish", "es_MX", '.'},
      {"Latin American Spanish, a numeric region", "es_419", '.'},
      {"Malay in Malaysia", "ms_MY", '.'},
      {"Malay in Brunei", "ms_BN", ','},
      {"Chinese in Taiwan", "zh_TW", '.'},
  });
}

// A separator outside ASCII cannot fit the returned char, so it is reported as a point. ar_DZ
// shows the rule follows the separator itself, not the language.
TEST(DecimalSeparatorOfLocale, SeparatorsOutsideAsciiBecomeAPoint) {
  ExpectSeparators({
      {"Arabic, whose separator is U+066B", "ar_EG", '.'},
      {"Arabic language default", "ar", '.'},
      {"Algerian Arabic uses a comma", "ar_DZ", ','},
      {"Persian", "fa_IR", '.'},
  });
}

// A territory can imply a script, so uz_AF gives a point, but an explicit script outranks that, so
// uz_Latn_AF gives a comma. A four-letter tag is a script only in script letter case and as a
// known code. Otherwise parsing ends there, the territory after it is ignored, and de_latn_CH
// falls back to plain German.
TEST(DecimalSeparatorOfLocale, ScriptsAndTheTerritoriesThatImplyThem) {
  ExpectSeparators({
      {"Uzbek, Latin script", "uz_UZ", ','},
      {"Uzbek in Afghanistan implies the Arabic script", "uz_AF", '.'},
      {"Uzbek in Afghanistan in Latin script", "uz_Latn_AF", ','},
      {"Uzbek in Arabic script alone", "uz_Arab", '.'},
      {"Swiss German with its script", "de_Latn_CH", '.'},
      {"a script German has no data for leaves the territory's", "de_Cyrl_CH", '.'},
      {"Serbian in Latin script", "sr_Latn_RS", ','},
      {"script codes need their letter case, else the tag is a territory and ends the name",
       "de_latn_CH", ','},
      {"a four-letter tag that is no script code ends the name", "de_Qaaa_CH", ','},
  });
}

// A codeset after a dot and a modifier after @ do not change the result. Hyphens act like
// underscores, and the letter case of language and territory is ignored. Three-letter language
// codes and the no code are accepted as other names for known languages.
TEST(DecimalSeparatorOfLocale, NamesAsEnvironmentsGiveThem) {
  ExpectSeparators({
      {"codeset", "de_DE.UTF-8", ','},
      {"Swiss codeset", "de_CH.UTF-8", '.'},
      {"other codeset", "ru_RU.KOI8-R", ','},
      {"modifier", "de_DE@euro", ','},
      {"codeset and modifier", "sr_RS.UTF-8@latin", ','},
      {"modifier naming a script", "sr_RS@latin", ','},
      {"codeset after the language alone", "de.UTF-8", ','},
      {"BCP 47 hyphen", "de-CH", '.'},
      {"BCP 47 with script", "uz-Arab-AF", '.'},
      {"territory in lower case", "de_ch", '.'},
      {"language in upper case", "DE_DE", ','},
      {"ISO 639-2 code", "deu_CH", '.'},
      {"ISO 639-2/B code", "ger", ','},
      {"legacy Norwegian code", "no_NO", ','},
  });
}

// Any name the lookup cannot match gives a point, including C, POSIX and the empty string. A
// malformed trailing part, as in de_CH! or de__CH, only drops that part, so the language's comma
// still applies.
TEST(DecimalSeparatorOfLocale, NamesQtDoesNotKnowGiveAPoint) {
  ExpectSeparators({
      {"C", "C", '.'},
      {"POSIX", "POSIX", '.'},
      {"C with codeset", "C.UTF-8", '.'},
      {"empty", "", '.'},
      {"unknown language and territory", "xx_YY", '.'},
      {"digits", "12345", '.'},
      {"undetermined language", "und_DE", '.'},
      {"language of four letters", "deut_DE", '.'},
      {"leading blank", " de_DE", '.'},
      {"separator first", "_DE", '.'},
      {"a territory with other characters is ignored", "de_CH!", ','},
      {"an empty tag ends the name", "de__CH", ','},
      {"unknown territory takes the language's", "de_YY", ','},
  });
}

// The order is LC_ALL, then LC_NUMERIC, then LANG. An empty value counts as unset, and C is
// returned when none of them gives a name.
TEST(NumericLocaleName, LcAllThenLcNumericThenLang) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing set", {}, "C"},
      {"LANG only", {{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {"LC_NUMERIC before LANG", {{"LANG", "en_US"}, {"LC_NUMERIC", "de_CH"}}, "de_CH"},
      {"LC_ALL before all", {{"LANG", "en_US"}, {"LC_NUMERIC", "de_CH"}, {"LC_ALL", "fr"}}, "fr"},
      {"empty values are skipped", {{"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANG", "ru"}}, "ru"},
      {"all empty", {{"LC_ALL", ""}, {"LANG", ""}}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands in for getenv: it returns nullptr for a key absent from the case's map, so unset and
    // empty variables can both be tested.
    const auto lookup = [&c](const char* key) -> const char* {
      const auto entry = c.environment.find(key);
      return entry == c.environment.end() ? nullptr : entry->second.c_str();
    };
    EXPECT_EQ(NumericLocaleName(lookup), c.expected);
  }
}

// Sets one environment variable for the life of the object.
class ScopedEnvironmentVariable {
 public:
  // The prior value is kept only if one was set, so the destructor can tell an unset variable from
  // an empty one. The third setenv argument, 1, overwrites an existing value.
  ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // Puts the prior value back, or removes the variable if it was unset, so later tests see the
  // environment as it was.
  ~ScopedEnvironmentVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted because two copies would each restore the old value on destruction.
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// LC_ALL is set because it outranks LC_NUMERIC and LANG, so nothing else the machine has set can
// change the result. Each block restores the variable before the next block sets it.
TEST(UserDecimalSeparator, ReadsTheLocaleTheEnvironmentNames) {
  {
    ScopedEnvironmentVariable all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(UserDecimalSeparator(), ',');
  }
  {
    ScopedEnvironmentVariable all("LC_ALL", "de_CH.UTF-8");
    EXPECT_EQ(UserDecimalSeparator(), '.');
  }
}

}  // namespace
}  // namespace korvenix
