#pragma once
// Files opened together, as the command line, a drop onto the window or File > Open Recent give
// them, and the list of recent selections. A station archive is an entry of its own: its
// location (a file or a server, never with a password), opened to choose its passes.

#include <cstddef>
#include <string>
#include <vector>

namespace korvenix {

struct FileSelection {
  std::vector<std::string> paths;  // captures in the order they are read: sorted
  bool serverLog = false;
  bool archive = false;  // paths holds the location of one archive
  friend bool operator==(const FileSelection&, const FileSelection&) = default;
};

// A single file named "*.log" (any letter case) is a server log, and so is a single file with
// forceServerLog; everything else is one selection of captures, sorted as the open dialog's.
FileSelection SelectionOf(std::vector<std::string> paths, bool forceServerLog = false);

inline constexpr std::size_t kRecentSelectionCount = 8;

// The recent list after opening a selection: the selection first, an equal older entry removed,
// at most kRecentSelectionCount entries.
std::vector<FileSelection> WithRecent(std::vector<FileSelection> recent,
                                      const FileSelection& opened);

// The entry of an archive's location, without its password (LocationWithoutPassword).
FileSelection ArchiveSelection(const std::string& location);

// The menu text of an entry: its first path, "(+N more)" for further files, "(server log)",
// "(archive)".
std::string RecentMenuText(const FileSelection& selection);

}  // namespace korvenix
