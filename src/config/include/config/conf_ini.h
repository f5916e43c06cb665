#pragma once
// conf.ini in the program folder: the screenshot folder and whether the screenshot button shows.
//
//   # a comment (only "#" as the very first character)
//   IMAGE_PATH = /home/op/shots/
//   SCREENSHOT = yes
//
// Each line is a setting "key = value", split at the first "="; blanks (not tabs) around key and
// value are dropped. Keys and the SCREENSHOT value are compared without regard to letter case;
// the IMAGE_PATH value keeps its case, so folders on case-sensitive file systems still exist.
// Lines without "=", empty lines and unknown keys are ignored; a later line wins. LF and CR LF
// line ends both work. A value holding a control character (NUL, tab, ...) is refused: the
// setting keeps what it had. The file is optional: a missing or unreadable file keeps the
// defaults.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_reader.h"

namespace korvenix {

struct ConfSettings {
  std::string imagePath;  // prefix of every screenshot path
  bool screenshotButtonShown = true;
};

// Applies the setting lines of text to settings, in file order; returns the keys whose values
// were refused, each once.
std::vector<std::string> ApplyConfIni(std::string_view text, ConfSettings& settings);

// A settings file of two lines has no business being larger; anything larger is not read.
inline constexpr std::size_t kLargestConfIni = std::size_t{1} << 20;

struct ConfIniOutcome {
  ReadOutcome read;  // why the file was not read, if it was not
  std::vector<std::string> refusedKeys;
};

// Reads the file at path and applies it. A file that cannot be read, is not a regular file or is
// larger than kLargestConfIni changes nothing, and the outcome says why.
ConfIniOutcome ReadConfIni(const std::string& path, ConfSettings& settings);

}  // namespace korvenix
