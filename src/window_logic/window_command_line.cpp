/*
 * Parses the window program's arguments into one action: help, version, a usage error, or opening
 * files. Files are collected in the order given. "--serverlog" marks the selection as a server log
 * and demands exactly one file. Help, version and any unknown option end parsing at once.
 */
#include "window_logic/window_command_line.h"

namespace korvenix {
namespace {

WindowCommandLine UsageError(std::string error) {
  WindowCommandLine line;
  line.action = WindowCommandLine::Action::kUsageError;
  line.error = std::move(error);
  return line;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  bool serverLog = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An argument is a file after "--", when it is empty, when it does not start with '-', or when
    // it is exactly "-" (standard input style).
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      // Returns straight away, so arguments on either side are ignored, even ones that would be
      // errors later.
      return {WindowCommandLine::Action::kHelp, {}, {}};
    } else if (argument == "--version") {
      return {WindowCommandLine::Action::kVersion, {}, {}};
    } else if (argument == "--serverlog") {
      // "--serverlog" as the last argument has no file to take.
      if (i + 1 == arguments.size()) return UsageError("--serverlog needs a file");
      serverLog = true;
      // The next argument is taken as the file even when it starts with '-'.
      files.push_back(arguments[++i]);
    } else {
      return UsageError("unknown option " + argument);
    }
  }
  // Other files count too. For example, "a.log --serverlog b.log" collects two files and is
  // refused.
  if (serverLog && files.size() != 1) return UsageError("--serverlog opens exactly one file");
  WindowCommandLine line;
  // With no files, files keeps its default, which is the window started with nothing open.
  if (!files.empty()) line.files = SelectionOf(std::move(files), serverLog);
  return line;
}

std::string WindowUsageText() {
  return "Usage: korvenix [FILE...]\n"
         "       korvenix --serverlog FILE\n"
         "       korvenix ARCHIVE\n"
         "Shows the housekeeping telemetry of KORVENIX-II in a window.\n"
         "\n"
         "  FILE...            KISS capture files, opened together and read in sorted order;\n"
         "                     a single FILE ending in .log is opened as a server log\n"
         "  ARCHIVE            a station archive (a SQLite file, whatever its name, or a\n"
         "                     postgresql:// URI): its passes are shown to choose from\n"
         "  --serverlog FILE   open FILE as a server log, whatever its name\n"
         "  --help             print this text and exit\n"
         "  --version          print the version and exit\n";
}

std::string WindowVersionText(const std::string& version) {
  return "korvenix " + version + "\n";
}

}  // namespace korvenix
