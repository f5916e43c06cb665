#pragma once
// The batch decoder's command line, parsed without touching any file:
//
//   korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N] [--dump PATH]
//                   [--records PATH] [--channels LIST --series PATH] INPUT...
//   korvenix-decode --tnc HOST:PORT [--duration SECONDS] [--save-capture PATH] [outputs...]
//   korvenix-decode --archive ARCHIVE [--station NAME] [--serverlog] [INPUT...] [--from T]
//                   [--to T] [--passes PATH] [--stations PATH] [--sources PATH] [--forget SOURCE]
//                   [--wait SECONDS] [outputs...]
//   korvenix-decode --archive ARCHIVE --merge-into ARCHIVE [--wait SECONDS]
//
// An ARCHIVE is the path of a SQLite file or a PostgreSQL URI (archive/open_archive.h).
//
// Options and inputs may come in any order; "--opt=VALUE" works as well as "--opt VALUE", and
// "--" ends the options, so that an input may begin with "-".

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/tnc_address.h"

namespace korvenix {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;  // an input not read or an output not written
inline constexpr int kExitUsageError = 2;

struct DecodeOptions {
  bool serverLog = false;           // the one input is a server log, not KISS captures
  std::string csvPath;              // empty: not written
  std::string tlmPath;              // empty: not written
  std::string dumpPath;             // empty: not written
  std::string recordsPath;          // empty: not written
  std::string seriesPath;           // empty: not written
  std::vector<int> seriesChannels;  // --channels: the series' columns, in the order given
  int recordNumber = 1;             // the record the TLM report shows, 1..10000 (archive: any)
  std::optional<std::string> recordText;  // --record as given; checked with the other options
  std::vector<std::string> inputs;  // in the order given

  // The station archive: imports INPUT into it, and the outputs read it.
  std::string archivePath;             // --archive (a path or a URI); empty: none
  std::string station = "local";       // --station: who received the imported frames
  std::optional<std::int64_t> from;    // --from: UTC seconds, the first included
  std::optional<std::int64_t> to;      // --to: UTC seconds, the first left out
  std::string passesPath;              // --passes; empty: not written
  std::string stationsPath;            // --stations; empty: not written
  std::string sourcesPath;             // --sources; empty: not written
  std::optional<std::int64_t> forget;  // --forget: the source to remove
  std::optional<double> waitSeconds;   // --wait: for another writer (default 600)
  std::string mergeInto;               // --merge-into: the archive to copy --archive into

  std::optional<TncAddress> tnc;                          // --tnc: decode live from this TNC
  std::optional<std::chrono::duration<double>> duration;  // of a live run; none: until it ends
  std::string capturePath;  // the live run's recording (file or folder); empty: none
};

// The options that name an output file, with their fields.
struct OutputOption {
  std::string_view name;
  std::string DecodeOptions::*path;
};
inline constexpr OutputOption kOutputOptions[] = {
    {"--csv", &DecodeOptions::csvPath},         {"--tlm", &DecodeOptions::tlmPath},
    {"--dump", &DecodeOptions::dumpPath},       {"--records", &DecodeOptions::recordsPath},
    {"--series", &DecodeOptions::seriesPath},   {"--save-capture", &DecodeOptions::capturePath},
    {"--passes", &DecodeOptions::passesPath},   {"--stations", &DecodeOptions::stationsPath},
    {"--sources", &DecodeOptions::sourcesPath},
};

enum class CommandKind { kRun, kHelp, kVersion, kUsageError };

struct CommandLine {
  CommandKind kind = CommandKind::kRun;
  DecodeOptions options;  // for kRun
  std::string error;      // for kUsageError: what was wrong, one line
};

// arguments without the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

std::string_view UsageText();    // the short form, for usage errors
std::string_view HelpText();     // --help
std::string_view VersionText();  // --version

}  // namespace korvenix
