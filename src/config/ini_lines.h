#pragma once
// The lines of a settings file: split at LF, a CR before it dropped, so that files written on
// either system read the same. A last line without LF counts; an empty text has no lines.

#include <string_view>

namespace korvenix {

template <typename OnLine>
void ForEachIniLine(std::string_view text, OnLine&& onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    onLine(line);
    start = end + 1;
  }
}

}  // namespace korvenix
