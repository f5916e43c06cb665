/*
 * Turns the decoder's arguments into DecodeOptions, or into a help, version or usage-error result.
 * Arguments not starting with '-', "-" itself and everything after "--" are inputs; output options
 * fill path fields found through kOutputOptions, and the other value options go through
 * kValueOptions to a reader that checks and stores the value. Each option may be given once. Only
 * after the last argument does Contradiction check the options together, because some rules, such
 * as the --record range, depend on whether --archive appears anywhere. --help and --version return
 * at once, without that check.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>

#include "capture/utc_time.h"
#include "decoding/record_store.h"
#include "export/series_csv.h"
#include "session/tnc_address.h"

namespace korvenix {
namespace {

constexpr std::string_view kUsage =
    "usage: korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N]\n"
    "                       [--dump PATH] [--records PATH] [--channels LIST --series PATH]\n"
    "                       INPUT...\n"
    "       korvenix-decode --tnc HOST:PORT [--duration SECONDS] [--save-capture PATH]\n"
    "                       [--csv PATH] [--tlm PATH] [--record N] [--dump PATH] [--records PATH]\n"
    "                       [--channels LIST --series PATH]\n"
    "       korvenix-decode --archive ARCHIVE [--station NAME] [--serverlog] [INPUT...]\n"
    "                       [--from T] [--to T] [--passes PATH] [--stations PATH]\n"
    "                       [--sources PATH] [--forget N] [--wait S] [outputs...]\n"
    "       korvenix-decode --archive ARCHIVE --merge-into ARCHIVE [--wait S]\n"
    "Try 'korvenix-decode --help' for more.\n";

constexpr std::string_view kHelp =
    "usage: korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N]\n"
    "                       [--dump PATH] [--records PATH] [--channels LIST --series PATH]\n"
    "                       INPUT...\n"
    "       korvenix-decode --tnc HOST:PORT [--duration SECONDS] [--save-capture PATH]\n"
    "                       [--csv PATH] [--tlm PATH] [--record N] [--dump PATH] [--records PATH]\n"
    "                       [--channels LIST --series PATH]\n"
    "       korvenix-decode --archive ARCHIVE [--station NAME] [--serverlog] [INPUT...]\n"
    "                       [--from T] [--to T] [--passes PATH] [--stations PATH]\n"
    "                       [--sources PATH] [--forget N] [--wait S] [outputs...]\n"
    "       korvenix-decode --archive ARCHIVE --merge-into ARCHIVE [--wait S]\n"
    "\n"
    "Decodes KORVENIX-II housekeeping packets from KISS captures (several are read in byte\n"
    "order of their paths into one record store) or from one ground-station server log.\n"
    "\n"
    "  --serverlog      the one INPUT is a server log\n"
    "  --csv PATH       write the records as CSV (decimal separator of the user's locale)\n"
    "  --tlm PATH       write the report of one record\n"
    "  --record N       the record the report shows, 1 to 10000 (default 1; any record of\n"
    "                   the range with --archive)\n"
    "  --dump PATH      write the hex dump of every decoded frame\n"
    "  --records PATH   write reception time and RTC text of every record\n"
    "  --channels LIST  the channels of --series: names or indexes 0 to 152, separated by\n"
    "                   commas (a name several channels share only by index)\n"
    "  --series PATH    write the listed channels' values record by record, as CSV\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Live, from a TNC that serves KISS over TCP (Dire Wolf: port 8001), instead of INPUT:\n"
    "  --tnc HOST:PORT  connect (HOST alone: port 8001; IPv6 as [ADDRESS]:PORT), trying again\n"
    "                   after 1, 2, 4 ... s while the TNC cannot be reached (at most 2 s on this\n"
    "                   host or a private network, 30 s elsewhere; a name that does not resolve\n"
    "                   is not tried again), and decode until it closes the connection or\n"
    "                   Ctrl+C; then write the outputs (none when it never connected)\n"
    "  --duration S     decode for S seconds (fractions allowed) and connect again whenever the\n"
    "                   connection is lost within them\n"
    "  --save-capture PATH\n"
    "                   record what arrives as a KISS capture: a new file PATH, or in the\n"
    "                   folder PATH a new korvenix-YYYYMMDD-HHMMSS.kss (start time, UTC);\n"
    "                   removed again when the TNC never connected\n"
    "  --archive PATH   also record what arrives into the station archive PATH (with\n"
    "                   --station), committed at least once a second\n"
    "\n"
    "A station archive keeps every frame of many passes and stations as one timeline without\n"
    "duplicates (copies of a frame within 30 s of each other are one record), in one SQLite\n"
    "file or on a PostgreSQL server that many stations import into at once; the outputs then\n"
    "read the archive, as a server log holding its frames in time order would decode, over any\n"
    "number of records. An ARCHIVE is a file's path or a connection URI:\n"
    "  postgresql://USER@HOST:PORT/DATABASE, postgresql:///DATABASE?host=SOCKET-FOLDER, or\n"
    "  postgresql:///?service=NAME (a service of ~/.pg_service.conf); the password belongs in\n"
    "  ~/.pgpass or the service file, and is never shown (see docs/archive.md).\n"
    "  --archive ARCHIVE\n"
    "                   import INPUT into the archive (created when missing; all or nothing),\n"
    "                   then write the outputs from it; without INPUT only read it\n"
    "  --station NAME   the station that received the imported frames (default local)\n"
    "  --from T         the first record time to read, UTC YYYY-MM-DDTHH:MM:SS (or with a blank)\n"
    "  --to T           the record time where reading stops (left out)\n"
    "  --passes PATH    write the passes: start, end, records, units, stations, heard by one\n"
    "  --stations PATH  write per station: frames, records only it has, frames without a time,\n"
    "                   its clock offset against the other stations and the spread of it\n"
    "  --sources PATH   write the imports with their numbers\n"
    "  --forget N       remove import N and what it brought\n"
    "  --merge-into ARCHIVE\n"
    "                   copy every import of --archive into ARCHIVE (either kind into either;\n"
    "                   created when missing), all or nothing, without duplicates; imports it\n"
    "                   has already are left out, so that merging twice adds nothing\n"
    "  --wait S         wait at most S seconds while another writer holds the archive (600)\n"
    "\n"
    "A local PostgreSQL for a try: apt install postgresql; then\n"
    "  sudo -u postgres createuser --pwprompt $USER && sudo -u postgres createdb -O $USER "
    "korvenix\n"
    "  korvenix-decode --archive postgresql://$USER@localhost/korvenix INPUT...\n"
    "\n"
    "Exit status: 0 success, 1 an input could not be read, an output could not be\n"
    "written, the TNC never answered or the archive's server could not be reached (nothing\n"
    "imported), 2 a usage error.\n";

#ifndef KORVENIX_VERSION
#error "KORVENIX_VERSION must be defined by the build"
#endif
constexpr std::string_view kVersion = "korvenix-decode " KORVENIX_VERSION "\n";

// 366 days in seconds, 31622400, the limit that the --wait and --duration messages quote.
constexpr double kLongestDurationSeconds = 366 * 24 * 3600;

// Options whose value is no path: each reads its value into the options and says what is wrong
// with it, or nothing.
// Checked with the other options: an archive's range takes any record number.
std::string ReadRecord(DecodeOptions& options, std::string_view value) {
  // Only the text is kept here, since the allowed range depends on --archive, which may come later
  // on the line; RecordContradiction checks it afterwards.
  options.recordText = value;
  return {};
}

std::string RecordContradiction(DecodeOptions& options) {
  if (!options.recordText) return {};
  const std::string_view value = *options.recordText;
  // Without --archive the upper bound is kRecordCapacity, with it INT_MAX. "12x" fails because
  // parsing stops before the end, "0" fails the lower bound, and "50000" passes only with
  // --archive.
  const int most = options.archivePath.empty() ? kRecordCapacity : INT_MAX;
  int& number = options.recordNumber;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (error == std::errc{} && stop == end && number >= 1 && number <= most) return {};
  if (!options.archivePath.empty()) {
    return "--record needs a record number from 1 on, not '" + std::string(value) + "'";
  }
  return "--record needs a number from 1 to 10000, not '" + std::string(value) + "'";
}

std::string ReadArchive(DecodeOptions& options, std::string_view value) {
  // An empty value and "-" are refused; the archive must be a file path or a URI.
  if (value.empty() || value == "-") {
    return "--archive needs the path of an archive file or a postgresql:// URI";
  }
  options.archivePath = value;
  return {};
}

std::string ReadMergeInto(DecodeOptions& options, std::string_view value) {
  if (value.empty() || value == "-") {
    return "--merge-into needs the path of an archive file or a postgresql:// URI";
  }
  options.mergeInto = value;
  return {};
}

std::string ReadStation(DecodeOptions& options, std::string_view value) {
  // Every byte from 0x20 up except 0x7F counts as printable, so bytes above 0x7F (as in UTF-8
  // names) pass, while a tab or newline is refused.
  const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  });
  if (value.empty() || !printable) {
    return "--station needs a name without control characters";
  }
  options.station = value;
  return {};
}

// "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD HH:MM:SS", UTC; a trailing "Z" is allowed.
std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  // A trailing "Z" is dropped and a 'T' at index 10 becomes a blank, so both accepted forms reach
  // ParseCivilTime as "YYYY-MM-DD HH:MM:SS".
  if (text.ends_with('Z')) text.remove_suffix(1);
  std::string civil(text);
  if (civil.size() > 10 && civil[10] == 'T') civil[10] = ' ';
  const auto time = ParseCivilTime(civil);
  if (!time) return std::nullopt;
  return UnixSecondsFromCivil(*time);
}

std::string ReadTime(std::optional<std::int64_t>& field, std::string_view name,
                     std::string_view value) {
  // The field is assigned even on failure, then holds nullopt; the usage error ends parsing
  // anyway.
  field = ParseUtcTime(value);
  if (field) return {};
  return std::string(name) + " needs a UTC time YYYY-MM-DDTHH:MM:SS, not '" + std::string(value) +
         "'";
}

std::string ReadFrom(DecodeOptions& options, std::string_view value) {
  return ReadTime(options.from, "--from", value);
}

std::string ReadTo(DecodeOptions& options, std::string_view value) {
  return ReadTime(options.to, "--to", value);
}

std::string ReadForget(DecodeOptions& options, std::string_view value) {
  std::int64_t source = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, source);
  // Source numbers start at 1; "0", negative numbers and trailing text are refused.
  if (error == std::errc{} && stop == end && source >= 1) {
    options.forget = source;
    return {};
  }
  return "--forget needs a source number as --sources lists it, not '" + std::string(value) + "'";
}

std::string ReadWait(DecodeOptions& options, std::string_view value) {
  double seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds);
  // Unlike --duration, zero is accepted here.
  if (error == std::errc{} && stop == end && seconds >= 0 && seconds <= kLongestDurationSeconds) {
    options.waitSeconds = seconds;
    return {};
  }
  return "--wait needs seconds from 0 to 31622400, not '" + std::string(value) + "'";
}

std::string ReadTnc(DecodeOptions& options, std::string_view value) {
  // ParseTncAddress yields an empty optional for text it cannot use, which selects the error.
  options.tnc = ParseTncAddress(value);
  return options.tnc ? std::string() : "--tnc needs HOST:PORT, not '" + std::string(value) + "'";
}

std::string ReadDuration(DecodeOptions& options, std::string_view value) {
  double seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds);
  if (error == std::errc{} && stop == end && seconds > 0 && seconds <= kLongestDurationSeconds) {
    options.duration = std::chrono::duration<double>(seconds);
    return {};
  }
  return "--duration needs seconds above 0, at most 31622400, not '" + std::string(value) + "'";
}

// --channels: the series' columns; an error text when the list names no channel it can use.
std::string ReadChannels(DecodeOptions& options, std::string_view value) {
  ChannelListResult parsed = ParseChannelList(value);
  if (!parsed.error.empty()) return "--channels: " + parsed.error;
  options.seriesChannels = std::move(parsed.channels);
  return {};
}

// Pairs an option's name with the reader that checks and stores its value; FindValueOption
// searches the table in order.
struct ValueOption {
  std::string_view name;
  std::string (*read)(DecodeOptions& options, std::string_view value);
};
constexpr ValueOption kValueOptions[] = {
    {"--record", ReadRecord},
    {"--archive", ReadArchive},
    {"--station", ReadStation},
    {"--from", ReadFrom},
    {"--to", ReadTo},
    {"--forget", ReadForget},
    {"--merge-into", ReadMergeInto},
    {"--wait", ReadWait},
    {"--tnc", ReadTnc},
    {"--duration", ReadDuration},
    {"--channels", ReadChannels},
};

const ValueOption* FindValueOption(std::string_view name) {
  for (const ValueOption& option : kValueOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// A merge does nothing else: it reads no INPUT and writes no output.
std::string MergeContradiction(const DecodeOptions& options,
                               const std::set<std::string_view>& given) {
  // A merge reads nothing and writes nothing besides the target archive, so any input-side option
  // is refused.
  if (!options.inputs.empty() || options.tnc || options.forget || options.serverLog) {
    return "--merge-into takes no INPUT, --serverlog, --tnc or --forget";
  }
  // These are checked through given, the set of names actually typed, because --station always has
  // a value and its default cannot be told from a typed one in the options.
  for (const std::string_view name : {"--station", "--from", "--to"}) {
    if (given.contains(name)) return "--merge-into takes no " + std::string(name);
  }
  if (options.mergeInto == options.archivePath) {
    return "--merge-into names the archive that --archive names";
  }
  // Each output option refers to its path field through a pointer to member; a non-empty field
  // means it was asked for.
  for (const OutputOption& output : kOutputOptions) {
    if (!(options.*output.path).empty()) {
      return "--merge-into writes no output (" + std::string(output.name) + ")";
    }
  }
  return {};
}

// The options that only an archive gives a meaning.
std::string ArchiveContradiction(const DecodeOptions& options,
                                 const std::set<std::string_view>& given) {
  // Without --archive every archive-only option is refused, whether given by name or as one of the
  // three table paths.
  if (options.archivePath.empty()) {
    for (const std::string_view name :
         {"--station", "--from", "--to", "--forget", "--wait", "--merge-into"}) {
      if (given.contains(name)) return std::string(name) + " needs --archive";
    }
    for (const auto& [name, path] : {std::pair{"--passes", &options.passesPath},
                                     std::pair{"--stations", &options.stationsPath},
                                     std::pair{"--sources", &options.sourcesPath}}) {
      if (!path->empty()) return std::string(name) + " needs --archive";
    }
    return {};
  }
  // --to must be strictly later: the same time for both is refused.
  if (options.from && options.to && *options.to <= *options.from) {
    return "--to must come after --from";
  }
  if (options.forget && (!options.inputs.empty() || options.tnc)) {
    return "--forget takes no INPUT and no --tnc";
  }
  if (!options.mergeInto.empty()) return MergeContradiction(options, given);
  // A live run with an archive only records into it; any option that reads the archive is refused.
  const bool readsArchive = options.from || options.to || !options.passesPath.empty() ||
                            !options.stationsPath.empty() || !options.sourcesPath.empty();
  if (options.tnc && readsArchive) {
    return "--tnc records into the archive: read it with a command of its own";
  }
  return {};
}

// What the options given together cannot mean; empty when they can.
std::string Contradiction(DecodeOptions& options, const std::set<std::string_view>& given) {
  // The record number is checked first, now that --archive is known.
  if (std::string error = RecordContradiction(options); !error.empty()) return error;
  // --series and --channels must come both or neither.
  if (options.seriesPath.empty() != options.seriesChannels.empty()) {
    return "--series and --channels go together";
  }
  if (std::string error = ArchiveContradiction(options, given); !error.empty()) return error;
  if (options.tnc) {
    if (!options.inputs.empty()) return "--tnc reads no INPUT files";
    if (options.serverLog) return "--serverlog and --tnc exclude each other";
    if (options.capturePath == "-") return "--save-capture needs a file or a folder, not '-'";
    return {};
  }
  if (options.duration) return "--duration needs --tnc";
  if (!options.capturePath.empty()) return "--save-capture needs --tnc";
  // An archive run may have no inputs, in which case it only reads the archive.
  if (!options.archivePath.empty()) return {};
  if (options.inputs.empty()) return "no input file";
  if (options.serverLog && options.inputs.size() > 1) {
    return "--serverlog reads exactly one input file";
  }
  return {};
}

CommandLine UsageError(std::string message) {
  CommandLine line;
  line.kind = CommandKind::kUsageError;
  line.error = std::move(message);
  return line;
}

// The option's field, or nullptr for an option that takes no value.
std::string* PathField(DecodeOptions& options, std::string_view name) {
  for (const OutputOption& output : kOutputOptions) {
    if (output.name == name) return &(options.*output.path);
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  DecodeOptions& options = line.options;
  std::set<std::string_view> valuesGiven;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" is an input, not an option, so standard input can be named.
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      options.inputs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Help returns at once with no Contradiction check; only an earlier error in the line prevents
    // it.
    if (argument == "--help" || argument == "-h") {
      line.kind = CommandKind::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.kind = CommandKind::kVersion;
      return line;
    }
    if (argument == "--serverlog") {
      options.serverLog = true;
      continue;
    }

    // Options with a value: "--name VALUE" or "--name=VALUE".
    const auto equals = argument.find('=');
    // Without '=', equals is npos and the whole argument is the name.
    const std::string_view name = argument.substr(0, equals);
    std::string* path = PathField(options, name);
    const ValueOption* valueOption = FindValueOption(name);
    if (path == nullptr && valueOption == nullptr) {
      return UsageError("unknown option " + std::string(name));
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return UsageError(std::string(name) + " needs a value");
    }

    if (path == nullptr) {
      // The set insert fails for a name seen before, which makes the second occurrence a usage
      // error.
      if (!valuesGiven.insert(name).second) return UsageError(std::string(name) + " given twice");
      if (std::string error = valueOption->read(options, value); !error.empty()) {
        return UsageError(std::move(error));
      }
    } else {
      // A path field detects a repeat by already being non-empty, which is also why an empty path
      // is refused.
      if (!path->empty()) return UsageError(std::string(name) + " given twice");
      if (value.empty()) return UsageError(std::string(name) + " needs a path");
      *path = value;
    }
  }

  // Contradictions are checked only after every argument has been read, since their rules span
  // options given in any order.
  if (std::string error = Contradiction(options, valuesGiven); !error.empty()) {
    return UsageError(std::move(error));
  }
  return line;
}

// The usage, help and version texts, for the caller to print as the CommandLine's kind requires.
std::string_view UsageText() {
  return kUsage;
}
std::string_view HelpText() {
  return kHelp;
}
std::string_view VersionText() {
  return kVersion;
}

}  // namespace korvenix
