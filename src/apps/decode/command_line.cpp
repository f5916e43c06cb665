#include "command_line.h"

#include <charconv>
#include <set>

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
    "Try 'korvenix-decode --help' for more.\n";

constexpr std::string_view kHelp =
    "usage: korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N]\n"
    "                       [--dump PATH] [--records PATH] [--channels LIST --series PATH]\n"
    "                       INPUT...\n"
    "       korvenix-decode --tnc HOST:PORT [--duration SECONDS] [--save-capture PATH]\n"
    "                       [--csv PATH] [--tlm PATH] [--record N] [--dump PATH] [--records PATH]\n"
    "                       [--channels LIST --series PATH]\n"
    "\n"
    "Decodes KORVENIX-II housekeeping packets from KISS captures (several are read in byte\n"
    "order of their paths into one record store) or from one ground-station server log.\n"
    "\n"
    "  --serverlog      the one INPUT is a server log\n"
    "  --csv PATH       write the records as CSV (decimal separator of the user's locale)\n"
    "  --tlm PATH       write the report of one record\n"
    "  --record N       the record the report shows, 1 to 10000 (default 1)\n"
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
    "\n"
    "Exit status: 0 success, 1 an input could not be read, an output could not be\n"
    "written or the TNC never answered, 2 a usage error.\n";

#ifndef KORVENIX_VERSION
#error "KORVENIX_VERSION must be defined by the build"
#endif
constexpr std::string_view kVersion = "korvenix-decode " KORVENIX_VERSION "\n";

constexpr double kLongestDurationSeconds = 366 * 24 * 3600;

// Options whose value is no path: each reads its value into the options and says what is wrong
// with it, or nothing.
std::string ReadRecord(DecodeOptions& options, std::string_view value) {
  int& number = options.recordNumber;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (error == std::errc{} && stop == end && number >= 1 && number <= kRecordCapacity) return {};
  return "--record needs a number from 1 to 10000, not '" + std::string(value) + "'";
}

std::string ReadTnc(DecodeOptions& options, std::string_view value) {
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

struct ValueOption {
  std::string_view name;
  std::string (*read)(DecodeOptions& options, std::string_view value);
};
constexpr ValueOption kValueOptions[] = {
    {"--record", ReadRecord},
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

// What the options given together cannot mean; empty when they can.
std::string Contradiction(const DecodeOptions& options) {
  if (options.seriesPath.empty() != options.seriesChannels.empty()) {
    return "--series and --channels go together";
  }
  if (options.tnc) {
    if (!options.inputs.empty()) return "--tnc reads no INPUT files";
    if (options.serverLog) return "--serverlog and --tnc exclude each other";
    if (options.capturePath == "-") return "--save-capture needs a file or a folder, not '-'";
    return {};
  }
  if (options.duration) return "--duration needs --tnc";
  if (!options.capturePath.empty()) return "--save-capture needs --tnc";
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
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      options.inputs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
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
      if (!valuesGiven.insert(name).second) return UsageError(std::string(name) + " given twice");
      if (std::string error = valueOption->read(options, value); !error.empty()) {
        return UsageError(std::move(error));
      }
    } else {
      if (!path->empty()) return UsageError(std::string(name) + " given twice");
      if (value.empty()) return UsageError(std::string(name) + " needs a path");
      *path = value;
    }
  }

  if (std::string error = Contradiction(options); !error.empty()) {
    return UsageError(std::move(error));
  }
  return line;
}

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
