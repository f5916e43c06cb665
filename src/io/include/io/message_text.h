#pragma once
// Messages name files, and a file name may hold any byte but "/" and NUL: an escape sequence in
// a name must not reach a terminal or a status line as a command. Control characters are shown
// as "\x" and two upper-case hex digits (ESC as "\x1B"); everything else stays as it is.

#include <string>
#include <string_view>

namespace korvenix {

std::string EscapeControlCharacters(std::string_view text);

}  // namespace korvenix
