/*
 * Applies the key = value lines of conf.ini to a ConfSettings. ReadConfIni reads the file with a
 * size cap and passes the text to ApplyConfIni only if the read worked. ApplyConfIni feeds each
 * line, in file order, to ApplyLine. ApplyLine updates at most one field per line and records each
 * refused key once.
 */
#include "config/conf_ini.h"

#include <algorithm>

#include "ini_lines.h"
#include "io/file_reader.h"

namespace korvenix {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Tab counts as a control character, so a tab inside a value refuses it; bytes from 0x80 upward
// pass, so UTF-8 paths are kept.
bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

void ApplyLine(std::string_view line, ConfSettings& settings, std::vector<std::string>& refused) {
  if (line.empty() || line.front() == '#') return;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string key = UpperCase(TrimBlanks(line.substr(0, equals)));
  const std::string_view value = TrimBlanks(line.substr(equals + 1));
  // Unknown keys return before the control-character test, so they are never reported as refused.
  if (key != "IMAGE_PATH" && key != "SCREENSHOT") return;
  // A NUL would cut a path short, other control characters have no place in either value.
  if (HoldsControlCharacter(value)) {
    if (std::find(refused.begin(), refused.end(), key) == refused.end()) refused.push_back(key);
    return;
  }
  if (key == "IMAGE_PATH") {
    settings.imagePath = std::string(value);
  } else if (key == "SCREENSHOT") {
    // Only "yes", in any letter case, shows the button; "no", "1" or an empty value all hide it.
    settings.screenshotButtonShown = UpperCase(value) == "YES";
  }
}

}  // namespace

std::vector<std::string> ApplyConfIni(std::string_view text, ConfSettings& settings) {
  std::vector<std::string> refused;
  ForEachIniLine(text, [&](std::string_view line) { ApplyLine(line, settings, refused); });
  return refused;
}

ConfIniOutcome ReadConfIni(const std::string& path, ConfSettings& settings) {
  ConfIniOutcome outcome;
  std::string text;
  outcome.read = ReadSmallRegularFile(path, kLargestConfIni, text);
  if (outcome.read.ok) outcome.refusedKeys = ApplyConfIni(text, settings);
  return outcome;
}

}  // namespace korvenix
