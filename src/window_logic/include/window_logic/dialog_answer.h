#pragma once
// The answer of the file-open dialog as one text, the way the open command receives it: a single
// path as it is, or for several files the folder followed by each name after a NUL character
// (folder NUL name1 NUL name2). The dialog has room for 2048 characters of names, including the
// terminating NULs; a selection beyond that reads nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvenix {

inline constexpr std::size_t kDialogNameRoom = 2048;

// Builds the answer text from chosen full paths (all in one folder, as a dialog returns them).
// sep is the folder separator of the paths.
std::string JoinDialogAnswer(const std::vector<std::string>& paths, char sep);

// Whether the answer and its terminating NULs (two after a list of names, one after a single
// path) fit into the dialog's room.
bool DialogAnswerFits(std::string_view answer);

// The full paths of an answer, sorted ascending (byte order, so letter case counts). A folder
// that already ends in sep gets no second one; an empty folder leaves the names bare.
std::vector<std::string> SplitDialogAnswer(std::string_view answer, char sep);

// A filter list "description|pattern|description|pattern" as pairs.
struct DialogFilter {
  std::string description;
  std::string pattern;
};
std::vector<DialogFilter> SplitDialogFilter(std::string_view filter);

// The path a save dialog answered, with the extension of the filter chosen ("PNG image (*.png)")
// added when the file's name has none, as a desktop user expects: "chart" becomes "chart.png",
// "chart.svg" and "v1.2/chart" stay. A filter of every file ("*") adds nothing.
std::string WithFilterExtension(std::string_view path, std::string_view filter);

inline constexpr std::string_view kKissFileFilter =
    "Log Files (*.kss)|*.kss|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
inline constexpr std::string_view kServerLogFilter =
    "Log Files (Text Files (*.log)|*.log|All Files (*.*)|*.*";

}  // namespace korvenix
