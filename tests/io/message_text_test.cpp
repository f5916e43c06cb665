#include "io/message_text.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

TEST(EscapeControlCharactersTest, ControlCharactersBecomeHexEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain path", "/data/pass one.kss", "/data/pass one.kss"},
      {"escape sequence", "/tmp/\x1b[31mred.kss", "/tmp/\\x1B[31mred.kss"},
      {"line break and tab", "a\nb\tc\r", "a\\x0Ab\\x09c\\x0D"},
      {"NUL and DEL", std::string("x\0y\x7f", 4), "x\\x00y\\x7F"},
      {"UTF-8 stays", "/captures/\xc3\xa9t\xc3\xa9.kss", "/captures/\xc3\xa9t\xc3\xa9.kss"},
      {"backslash stays", "a\\b", "a\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
  }
}

}  // namespace
}  // namespace korvenix
