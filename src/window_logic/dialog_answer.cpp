/*
 * Packs several chosen paths into one answer string of a folder and names separated by NUL
 * characters, checks it against kDialogNameRoom, and unpacks it again in reading order. A single
 * path passes through unchanged both ways. Separately, it splits bar-separated filter text into
 * description and pattern pairs, and appends a filter's extension to a save name that has none.
 */
#include "window_logic/dialog_answer.h"

#include "capture/reading_order.h"

namespace korvenix {

// The folder comes from the first path only, while each name is cut at its own last separator.
// "/a/x.log" and "/a/y.log" with '/' give "/a", NUL, "x.log", NUL, "y.log".
std::string JoinDialogAnswer(const std::vector<std::string>& paths, char sep) {
  if (paths.empty()) return {};
  if (paths.size() == 1) return paths.front();
  const std::string& first = paths.front();
  const std::size_t cut = first.rfind(sep);
  std::string answer = cut == std::string::npos ? std::string() : first.substr(0, cut);
  if (cut == 0) answer = std::string(1, sep);  // a file in the root folder
  for (const std::string& path : paths) {
    const std::size_t nameStart = path.rfind(sep);
    answer += '\0';
    answer += nameStart == std::string::npos ? path : path.substr(nameStart + 1);
  }
  return answer;
}

bool DialogAnswerFits(std::string_view answer) {
  const bool severalNames = answer.find('\0') != std::string_view::npos;
  // A several-name answer is followed by two NULs and a single one by one, and those count against
  // the room.
  const std::size_t terminators = severalNames ? 2 : 1;
  return answer.size() + terminators <= kDialogNameRoom;
}

std::vector<std::string> SplitDialogAnswer(std::string_view answer, char sep) {
  std::vector<std::string> paths;
  std::size_t nul = answer.find('\0');
  if (nul == std::string_view::npos) {
    paths.emplace_back(answer);
    return paths;
  }
  std::string folder(answer.substr(0, nul));
  // An empty folder stands for bare names, which the join gives for paths without a folder.
  if (!folder.empty() && folder.back() != sep) folder += sep;
  while (nul != std::string_view::npos) {
    const std::size_t start = nul + 1;
    nul = answer.find('\0', start);
    const std::string_view name =
        answer.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start);
    // Empty names, as from a trailing NUL, are skipped.
    if (!name.empty()) paths.push_back(folder + std::string(name));
  }
  // Paths come back in InReadingOrder's order, not their order in the answer.
  return InReadingOrder(std::move(paths));
}

// "Logs|*.log|All|*.*" gives two pairs; an odd last piece without a pattern is dropped, and an
// empty filter gives one empty piece and so no entries.
std::vector<DialogFilter> SplitDialogFilter(std::string_view filter) {
  std::vector<DialogFilter> entries;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
    pieces.emplace_back(filter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    entries.push_back({pieces[i], pieces[i + 1]});
  }
  return entries;
}

// Only a name with no dot past its first character is extended: "out" with "Logs (*.log)" becomes
// "out.log", "out.txt" stays, ".profile" becomes ".profile.log". The extension runs from the dot
// to the first space, ')' or ';', and is not added when it is a lone dot or holds '*', as in
// "*.*". A path ending in '/' has an empty name and stays as it is.
std::string WithFilterExtension(std::string_view path, std::string_view filter) {
  std::string answer(path);
  const std::size_t nameStart = path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1;
  const std::string_view name = path.substr(nameStart);
  // A leading dot makes a hidden file, not an extension.
  if (name.empty() || name.find('.', 1) != std::string_view::npos) return answer;
  const std::size_t pattern = filter.find("*.");
  if (pattern == std::string_view::npos) return answer;
  const std::size_t end = filter.find_first_of(" );", pattern);
  const std::string_view extension = filter.substr(pattern + 1, end - pattern - 1);
  if (extension.size() > 1 && extension.find('*') == std::string_view::npos) answer += extension;
  return answer;
}

}  // namespace korvenix
