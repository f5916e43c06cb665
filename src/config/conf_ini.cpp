#include "config/conf_ini.h"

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

void ApplyLine(std::string_view line, ConfSettings& settings) {
  if (line.empty() || line.front() == '#') return;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string key = UpperCase(TrimBlanks(line.substr(0, equals)));
  const std::string_view value = TrimBlanks(line.substr(equals + 1));
  if (key == "IMAGE_PATH") {
    settings.imagePath = std::string(value);
  } else if (key == "SCREENSHOT") {
    settings.screenshotButtonShown = UpperCase(value) == "YES";
  }
}

}  // namespace

void ApplyConfIni(std::string_view text, ConfSettings& settings) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ApplyLine(line, settings);
    start = end + 1;
  }
}

ReadOutcome ReadConfIni(const std::string& path, ConfSettings& settings) {
  std::string text;
  const ReadOutcome outcome = ReadSmallRegularFile(path, kLargestConfIni, text);
  if (outcome.ok) ApplyConfIni(text, settings);
  return outcome;
}

}  // namespace korvenix
