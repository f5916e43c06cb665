#pragma once
// The command line of the window program:
//
//   korvenix [--serverlog FILE | FILE... | ARCHIVE]
//   korvenix --help | --version
//
// Files are opened as a drop onto the window opens them (see file_selection.h); a single file
// that is a station archive, or a server's URI, opens the archive dialog on it (the window tells
// an archive by its first bytes).

#include <string>
#include <vector>

#include "window_logic/file_selection.h"

namespace korvenix {

struct WindowCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  FileSelection files;  // empty: start without opening a file
  std::string error;    // for kUsageError
};

// The arguments after the program name.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments);

std::string WindowUsageText();
std::string WindowVersionText(const std::string& version);

}  // namespace korvenix
