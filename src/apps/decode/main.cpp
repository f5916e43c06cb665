// korvenix-decode: the headless batch decoder. Parse, run, report.

#include <chrono>
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "archive_decode.h"
#include "batch_decode.h"
#include "capture/utc_time.h"
#include "command_line.h"
#include "config/decimal_separator.h"
#include "io/message_text.h"
#include "io/stop_signals.h"
#include "live_decode.h"
#include "path_clash.h"

namespace {

// "YYYY-MM-DD HH:MM:SS" of now, UTC.
std::string UtcNowText() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  return korvenix::FormatCivilTime(korvenix::CivilFromUnixSeconds(seconds));
}

int UsageError(const std::string& message) {
  std::cerr << "korvenix-decode: " << korvenix::EscapeControlCharacters(message) << '\n'
            << korvenix::UsageText();
  return korvenix::kExitUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvenix;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.kind) {
    case CommandKind::kHelp:
      std::cout << HelpText();
      return kExitSuccess;
    case CommandKind::kVersion:
      std::cout << VersionText();
      return kExitSuccess;
    case CommandKind::kUsageError:
      return UsageError(line.error);
    case CommandKind::kRun:
      break;
  }
  if (const auto clash = FindPathClash(line.options)) return UsageError(*clash);
  // Past a file-size limit a write then fails (and is reported with the path) instead of the
  // signal ending the program halfway, with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl+C, kill and a closed terminal end the run cleanly: no temporary file stays behind and
  // the previous outputs stay as they were.
  InstallStopSignalHandlers();
  if (line.options.tnc) {
    return RunLiveDecode(line.options, UserDecimalSeparator(), std::cerr, SystemLiveEnvironment());
  }
  if (!line.options.archivePath.empty()) {
    return RunArchiveDecode(line.options, UserDecimalSeparator(), std::cerr, UtcNowText());
  }
  return RunBatchDecode(line.options, UserDecimalSeparator(), std::cerr);
}
