#include "command_line.h"

#include <charconv>
#include <optional>

#include "decoding/record_store.h"
#include "export/series_csv.h"

namespace korvenix {
namespace {

constexpr std::string_view kUsage =
    "usage: korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N]\n"
    "                       [--dump PATH] [--records PATH] [--channels LIST --series PATH]\n"
    "                       INPUT...\n"
    "Try 'korvenix-decode --help' for more.\n";

constexpr std::string_view kHelp =
    "usage: korvenix-decode [--serverlog] [--csv PATH] [--tlm PATH] [--record N]\n"
    "                       [--dump PATH] [--records PATH] [--channels LIST --series PATH]\n"
    "                       INPUT...\n"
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
    "Exit status: 0 success, 1 an input could not be read or an output could not be\n"
    "written, 2 a usage error.\n";

#ifndef KORVENIX_VERSION
#error "KORVENIX_VERSION must be defined by the build"
#endif
constexpr std::string_view kVersion = "korvenix-decode " KORVENIX_VERSION "\n";

bool ParseRecordNumber(std::string_view text, int& number) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc{} && stop == end && number >= 1 && number <= kRecordCapacity;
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

// --channels: the series' columns; an error text when the list names no channel it can use.
std::optional<std::string> TakeChannelList(DecodeOptions& options, std::string_view list) {
  if (!options.seriesChannels.empty()) return "--channels given twice";
  ChannelListResult parsed = ParseChannelList(list);
  if (!parsed.error.empty()) return "--channels: " + parsed.error;
  options.seriesChannels = std::move(parsed.channels);
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  DecodeOptions& options = line.options;
  bool recordGiven = false;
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
    if (path == nullptr && name != "--record" && name != "--channels") {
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

    if (name == "--channels") {
      if (auto error = TakeChannelList(options, value)) return UsageError(std::move(*error));
    } else if (path == nullptr) {
      if (recordGiven) return UsageError("--record given twice");
      if (!ParseRecordNumber(value, options.recordNumber)) {
        return UsageError("--record needs a number from 1 to 10000, not '" + std::string(value) +
                          "'");
      }
      recordGiven = true;
    } else {
      if (!path->empty()) return UsageError(std::string(name) + " given twice");
      if (value.empty()) return UsageError(std::string(name) + " needs a path");
      *path = value;
    }
  }

  if (options.inputs.empty()) return UsageError("no input file");
  if (options.seriesPath.empty() != options.seriesChannels.empty()) {
    return UsageError("--series and --channels go together");
  }
  if (options.serverLog && options.inputs.size() > 1) {
    return UsageError("--serverlog reads exactly one input file");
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
