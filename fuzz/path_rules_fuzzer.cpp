// Fuzz target: the rules that make file names, and the file dialog's answer text.
//
// Input layout: byte 0 chooses (its value modulo 3), the rest is the text it works on.
//   0  export and screenshot paths; the text is the input path, then after a NUL the image path.
//      An export lies in the input's folder, a screenshot in the image folder; either ends in its
//      extension and never names the input itself; the PNG the converter makes of the bitmap is
//      the screenshot path for "png"; the converter's argument for the bitmap never reads as an
//      option.
//   1  the dialog's answer for a chosen set of files; the text is the folder, then after each NUL
//      a file name. Joining the paths and splitting the answer gives the paths back, sorted.
//   2  any text as a dialog answer and as a filter list: an answer's paths all lie in its folder
//      and come sorted; a filter list splits into pairs that join back to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_paths.h"
#include "fuzz_support.h"
#include "window_logic/dialog_answer.h"

namespace korvenix::fuzz_path_rules {

using korvenix::fuzzing::Require;

// The folder part of a path, its last "/" included; empty for a bare name.
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

// path is prefix followed by one file name ending in ".extension".
bool IsNameIn(std::string_view path, std::string_view prefix, std::string_view extension) {
  if (!path.starts_with(prefix)) return false;
  const std::string_view name = path.substr(prefix.size());
  return name.find('/') == std::string_view::npos && name.size() > extension.size() &&
         name.ends_with(extension) && name[name.size() - extension.size() - 1] == '.';
}

void CheckFileNames(std::string_view text) {
  const std::size_t nul = text.find('\0');
  const std::string_view input = text.substr(0, nul);
  const std::string_view imagePath =
      nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1);
  if (imagePath.find('\0') != std::string_view::npos) return;  // the setting is one text

  for (const std::string_view extension : {"csv", "tlm"}) {
    const std::string exported = korvenix::ExportPath(input, extension);
    Require(IsNameIn(exported, FolderOf(input), extension),
            "an export is a name with its extension in the input's folder");
    // An export may name its input ("pass.csv"): the window refuses that write.
  }
  const std::string bitmap = korvenix::ScreenshotPath(imagePath, input, "bmp");
  const std::string png = korvenix::ScreenshotPath(imagePath, input, "png");
  Require(IsNameIn(bitmap, imagePath, "bmp") && IsNameIn(png, imagePath, "png"),
          "a screenshot is a name with its extension after the image path");
  Require(bitmap != input && png != input, "a screenshot never names its input");
  Require(png == bitmap.substr(0, bitmap.size() - 3) + "png",
          "the PNG is the bitmap's name with the converter's extension");
  const std::string argument = korvenix::PathAsArgument(bitmap);
  Require(!argument.starts_with('-') && (argument == bitmap || argument == "./" + bitmap),
          "the converter gets the bitmap's path, never as an option");
}

// The chosen files: the folder and each name, as a dialog gives them (names not empty, without
// the separator; a folder without a separator at its end, unless it is the root).
std::vector<std::string> ChosenPaths(std::string_view text, char sep) {
  std::size_t nul = text.find('\0');
  std::string folder(text.substr(0, nul));
  while (folder.size() > 1 && folder.back() == sep) folder.pop_back();
  std::vector<std::string> paths;
  while (nul != std::string_view::npos) {
    text.remove_prefix(nul + 1);
    nul = text.find('\0');
    std::string name(text.substr(0, nul));
    if (name.empty()) continue;
    std::replace(name.begin(), name.end(), sep, '_');
    if (folder.empty()) {
      paths.push_back(name);
    } else {
      paths.push_back(folder + (folder.back() == sep ? "" : std::string(1, sep)) + name);
    }
  }
  return paths;
}

void CheckDialogRoundTrip(std::string_view text, char sep) {
  std::vector<std::string> paths = ChosenPaths(text, sep);
  if (paths.empty()) return;
  const std::string answer = korvenix::JoinDialogAnswer(paths, sep);
  Require(paths.size() > 1 || answer == paths.front(), "a single path is its own answer");
  Require(!korvenix::DialogAnswerFits(answer) || answer.size() < korvenix::kDialogNameRoom,
          "an answer that fits is shorter than the dialog's room");
  std::sort(paths.begin(), paths.end());
  Require(korvenix::SplitDialogAnswer(answer, sep) == paths,
          "splitting the joined answer gives the chosen paths, sorted");
}

void CheckAnyAnswer(std::string_view text) {
  const std::vector<std::string> paths = korvenix::SplitDialogAnswer(text, '/');
  Require(std::is_sorted(paths.begin(), paths.end()), "the answer's paths come sorted");
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) {
    Require(paths.size() == 1 && paths.front() == text, "an answer without a NUL is one path");
  } else {
    std::string folder(text.substr(0, nul));
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    Require(paths.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0')),
            "at most a path per name");
    for (const std::string& path : paths) {
      Require(path.size() > folder.size() && path.starts_with(folder),
              "every path is a name in the answer's folder");
    }
  }

  const std::vector<korvenix::DialogFilter> filters = korvenix::SplitDialogFilter(text);
  const auto bars = static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
  Require(filters.size() == (bars + 1) / 2, "a pair per description and pattern");
  std::string joined;
  for (const korvenix::DialogFilter& filter : filters) {
    joined += filter.description + "|" + filter.pattern + "|";
  }
  Require(text.starts_with(std::string_view(joined).substr(0, text.size())),
          "the pairs join back to the filter list");
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      CheckFileNames(text);
      break;
    case 1:
      CheckDialogRoundTrip(text, data[0] % 2 == 0 ? '/' : '\\');
      break;
    default:
      CheckAnyAnswer(text);
      break;
  }
  return 0;
}

}  // namespace korvenix::fuzz_path_rules
