// korvenix-samplegen: writes a synthetic KISS capture or server log of a KORVENIX-II pass.
//
//   korvenix-samplegen [--format kiss|log] [--power N] [--telemetry N] [--seed N]
//                      [--random-fields] OUTPUT
//
// Without --format, an OUTPUT ending in ".log" gets a server log and anything else a capture.
// Exit 0 on success, 1 when OUTPUT cannot be written, 2 on a usage error.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/sample_generator.h"

namespace {

constexpr const char* kUsage =
    "Usage: korvenix-samplegen [--format kiss|log] [--power N] [--telemetry N] [--seed N]\n"
    "                          [--random-fields] OUTPUT\n"
    "Writes a synthetic KORVENIX-II capture (KISS) or server log to OUTPUT.\n"
    "Defaults: 120 power and 40 telemetry packets, seed 1, format from OUTPUT's extension.\n";

struct Arguments {
  korvenix::SampleOptions options;
  std::optional<bool> serverLog;
  std::string output;
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Returns the exit code of a usage error or help, or nothing when the arguments are good.
std::optional<int> ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    bool good = true;
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--random-fields") {
      arguments.options.randomFields = true;
    } else if (argument == "--format" && hasValue) {
      const std::string_view format = argv[++i];
      good = format == "kiss" || format == "log";
      arguments.serverLog = format == "log";
    } else if (argument == "--power" && hasValue) {
      good = ParseNumber(argv[++i], arguments.options.powerPackets) &&
             arguments.options.powerPackets >= 0;
    } else if (argument == "--telemetry" && hasValue) {
      good = ParseNumber(argv[++i], arguments.options.telemetryPackets) &&
             arguments.options.telemetryPackets >= 0;
    } else if (argument == "--seed" && hasValue) {
      good = ParseNumber(argv[++i], arguments.options.seed);
    } else if (!argument.starts_with("--") && arguments.output.empty()) {
      arguments.output = argument;
    } else {
      good = false;
    }
    if (!good) {
      std::fprintf(stderr, "korvenix-samplegen: bad argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (arguments.output.empty()) {
    std::fprintf(stderr, "korvenix-samplegen: no OUTPUT given\n%s", kUsage);
    return 2;
  }
  return std::nullopt;
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (const auto exitCode = ParseArguments(argc, argv, arguments)) return *exitCode;

  const bool serverLog = arguments.serverLog.value_or(arguments.output.ends_with(".log"));
  bool written = false;
  if (serverLog) {
    const std::string log = korvenix::MakeServerLog(arguments.options);
    written = WriteFile(arguments.output, log.data(), log.size());
  } else {
    const auto capture = korvenix::MakeKissCapture(arguments.options);
    written = WriteFile(arguments.output, capture.data(), capture.size());
  }
  if (!written) {
    std::fprintf(stderr, "korvenix-samplegen: cannot write %s: %s\n", arguments.output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
