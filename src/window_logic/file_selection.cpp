/*
 * Builds the file selections the window opens and lists under Open Recent. A lone path ending in
 * ".log", or one forced to be a server log, is kept as given and flagged as a server log. Any
 * other set of paths is put in reading order. An archive is kept by its location with the password
 * removed. WithRecent maintains the recent list, and RecentMenuText labels each entry.
 */
#include "window_logic/file_selection.h"

#include <algorithm>
#include <cctype>

#include "capture/reading_order.h"
#include "window_logic/archive_texts.h"

namespace korvenix {
namespace {

// Only the path's characters are lowered before comparing with ".log", so "TRACE.LOG" matches
// while a mixed-case constant would not.
bool EndsInLog(const std::string& path) {
  constexpr std::string_view kLog = ".log";
  if (path.size() < kLog.size()) return false;
  return std::equal(
      kLog.begin(), kLog.end(), path.end() - static_cast<long>(kLog.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

FileSelection SelectionOf(std::vector<std::string> paths, bool forceServerLog) {
  // Only a single path can become a server log; with two or more paths the flag and the ending are
  // ignored.
  if (paths.size() == 1 && (forceServerLog || EndsInLog(paths.front()))) {
    return {std::move(paths), true};
  }
  return {InReadingOrder(std::move(paths)), false};
}

std::vector<FileSelection> WithRecent(std::vector<FileSelection> recent,
                                      const FileSelection& opened) {
  // Any equal entry is removed first, so reopening a selection moves it to the front instead of
  // listing it twice.
  std::erase(recent, opened);
  recent.insert(recent.begin(), opened);
  if (recent.size() > kRecentSelectionCount) recent.resize(kRecentSelectionCount);
  return recent;
}

FileSelection ArchiveSelection(const std::string& location) {
  return {{LocationWithoutPassword(location)}, false, true};
}

std::string RecentMenuText(const FileSelection& selection) {
  if (selection.paths.empty()) return {};
  std::string text = selection.paths.front();
  if (selection.paths.size() > 1) {
    // Three paths give "first (+2 more)".
    text += " (+" + std::to_string(selection.paths.size() - 1) + " more)";
  }
  if (selection.serverLog) text += " (server log)";
  if (selection.archive) text += " (archive)";
  return text;
}

}  // namespace korvenix
