/*
 * Checks EscapeControlCharacters against a table of byte strings. Each byte of an ASCII or C1
 * control, DEL, a bidirectional or line-separator character, or an invalid UTF-8 sequence becomes
 * an uppercase \xHH escape. Invalid sequences include truncated, overlong, surrogate and
 * out-of-range ones. Printable ASCII, the backslash and valid printable UTF-8 pass unchanged.
 */
#include "io/message_text.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

TEST(EscapeControlCharactersTest, EveryByteOfNoPrintableCharacterBecomesAHexEscape) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // A character is escaped whole: all three bytes of the right-to-left override become escapes.
  // The "31m" after the C1 CSI stays as text.
  const Case cases[] = {
      {"plain path", "/data/pass one.kss", "/data/pass one.kss"},
      {"escape sequence", "/tmp/\x1b[31mred.kss", "/tmp/\\x1B[31mred.kss"},
      {"line break and tab", "a\nb\tc\r", "a\\x0Ab\\x09c\\x0D"},
      {"NUL and DEL", std::string("x\0y\x7f", 4), "x\\x00y\\x7F"},
      {"UTF-8 stays", "/captures/\xc3\xa9t\xc3\xa9.kss", "/captures/\xc3\xa9t\xc3\xa9.kss"},
      {"backslash stays", "a\\b", "a\\b"},
      {"bytes that make no UTF-8", "inv\xff\xfeutf8.kss", "inv\\xFF\\xFEutf8.kss"},
      {"a character cut off at the end", "x\xe2\x82", "x\\xE2\\x82"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       "a\\x80b"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"surrogate half", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"C1 control CSI",
       "\xc2\x9b"
       "31m",
       "\\xC2\\x9B"
       "31m"},
      {"right-to-left override",
       "a\xe2\x80\xae"
       "b",
       "a\\xE2\\x80\\xAEb"},
      {"line separator",
       "a\xe2\x80\xa8"
       "b",
       "a\\xE2\\x80\\xA8"
       "b"},
      {"four-byte character stays", "\xf0\x9f\x9b\xb0", "\xf0\x9f\x9b\xb0"},
      {"no-break space stays",
       "a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
  }
}

}  // namespace
}  // namespace korvenix
