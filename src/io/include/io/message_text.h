#pragma once
// Messages name files, and a file name may hold any byte but "/" and NUL: an escape sequence in
// a name must not reach a terminal or a status line as a command, and bytes that are no UTF-8 must
// not turn into replacement characters that hide which file is meant. Every byte that is not part
// of a printable UTF-8 character is shown as "\x" and two upper-case hex digits: control
// characters (ESC as "\x1B", also the C1 controls U+0080 to U+009F), bytes that make no UTF-8
// (0xFF as "\xFF"; overlong forms and surrogates included) and the characters that reorder or
// break a line of text (bidirectional controls, line and paragraph separators), each of their
// bytes. Everything else stays as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvenix {

std::string EscapeControlCharacters(std::string_view text);

// The well-formed UTF-8 character at the start of text (Unicode's table of well-formed byte
// sequences): its length in bytes, 0 when the first byte starts none, and its code point.
struct Utf8Character {
  std::size_t length = 0;
  char32_t codePoint = 0;
};
Utf8Character ReadUtf8Character(std::string_view text);

}  // namespace korvenix
