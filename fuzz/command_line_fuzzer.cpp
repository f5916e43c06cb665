// Fuzz target: korvenix-decode's command line, as main() takes it: the parse, the path-clash
// check, and the run when both pass, inside a folder of its own that is the working directory.
//
// Input layout: the arguments, separated by NUL bytes (at most 16; the rest is dropped).
//
// The folder holds three inputs, a.kss and b.kss (captures) and c.log (a server log), and nothing
// else when an input starts. What must hold:
// - the parse: a usage error says what is wrong; a run has inputs, one only with --serverlog, a
//   record number from 1 to 10000, and no output named by an empty path; writing its options
//   back as a command line parses to the same options;
// - a usage error (from the parse or a path clash), --help and --version leave the folder as it
//   was: nothing written;
// - a run exits with 0 or 1, leaves the inputs as they were and no temporary file behind, and
//   writes nothing but the outputs it was given; with 0, every output is there.
//
// Every path is kept inside the folder before the clash check and the run: leading "/" are
// dropped and ".." steps become "__" (the folder holds no links). Runs that name "-" (the
// process's standard streams) or more than 6 inputs are parsed and checked only.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch_decode.h"
#include "capture/utc_time.h"
#include "command_line.h"
#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "path_clash.h"
#include "session/tnc_address.h"
#include "tools/sample_generator.h"

namespace korvenix::fuzz_command_line {

namespace fs = std::filesystem;
using korvenix::CommandKind;
using korvenix::DecodeOptions;
using korvenix::fuzzing::FolderSnapshot;
using korvenix::fuzzing::Require;

constexpr std::size_t kMostArguments = 16;
constexpr std::size_t kMostInputsRun = 6;

// The inputs every run finds in its folder, made once per process.
const std::vector<std::pair<std::string, std::string>>& InputFiles() {
  static const auto files = [] {
    const auto capture = [](int power, int telemetry, std::uint32_t seed) {
      const std::vector<std::uint8_t> bytes = korvenix::MakeKissCapture({power, telemetry, seed});
      return std::string(bytes.begin(), bytes.end());
    };
    return std::vector<std::pair<std::string, std::string>>{
        {"a.kss", capture(2, 1, 1)},
        {"b.kss", capture(1, 0, 2)},
        {"c.log", korvenix::MakeServerLog({1, 1, 3})},
    };
  }();
  return files;
}

// The folder the runs work in, made once per process with the inputs in it.
class InputFolder {
 public:
  InputFolder() : folder_("command-line") {
    for (const auto& [name, contents] : InputFiles()) {
      korvenix::fuzzing::WriteWholeFile(folder_.path() / name, contents);
    }
    inputs_ = korvenix::fuzzing::SnapshotOf(folder_.path());
  }

  const fs::path& path() const { return folder_.path(); }
  // What the folder holds before every input.
  const FolderSnapshot& Inputs() const { return inputs_; }

  // Undoes what a run wrote (after), so that the next input finds the inputs alone as they were:
  // a run may write over a file of the folder that it does not read.
  void Tidy(const FolderSnapshot& after) const {
    for (const auto& entry : fs::directory_iterator(path())) {
      if (!inputs_.contains(entry.path().filename().string())) fs::remove_all(entry.path());
    }
    for (const auto& [name, contents] : InputFiles()) {
      if (after.at(name) != inputs_.at(name)) {
        korvenix::fuzzing::WriteWholeFile(path() / name, contents);
      }
    }
  }

 private:
  korvenix::fuzzing::ProcessFolder folder_;
  FolderSnapshot inputs_;
};

// The working directory while an input runs; the previous one again afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

std::vector<std::string> ArgumentsOf(std::string_view input) {
  std::vector<std::string> arguments;
  while (!input.empty() && arguments.size() < kMostArguments) {
    const std::size_t end = input.find('\0');
    arguments.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return arguments;
}

std::vector<std::string*> PathsOf(DecodeOptions& options) {
  std::vector<std::string*> paths;
  for (const auto& output : korvenix::kOutputOptions) {
    if (!(options.*output.path).empty()) paths.push_back(&(options.*output.path));
  }
  for (std::string& input : options.inputs) paths.push_back(&input);
  return paths;
}

// The path within the working folder: no leading "/", no ".." step.
std::string Confined(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) return ".";
  std::string confined;
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    confined += step == ".." ? std::string_view("__") : step;
    if (slash == std::string_view::npos) return confined;
    confined += '/';
    path.remove_prefix(slash + 1);
  }
}

// The options written back as arguments, every path in the one form that cannot be misread.
std::vector<std::string> ArgumentsFor(const DecodeOptions& options) {
  std::vector<std::string> arguments;
  if (options.serverLog) arguments.emplace_back("--serverlog");
  for (const auto& output : korvenix::kOutputOptions) {
    const std::string& path = options.*output.path;
    if (!path.empty()) arguments.push_back(std::string(output.name) + "=" + path);
  }
  arguments.push_back("--record=" + std::to_string(options.recordNumber));
  if (!options.seriesChannels.empty()) {
    std::string list;
    for (const int channel : options.seriesChannels) {
      list += (list.empty() ? "" : ",") + std::to_string(channel);
    }
    arguments.push_back("--channels=" + list);
  }
  if (options.tnc) arguments.push_back("--tnc=" + korvenix::TncAddressText(*options.tnc));
  if (options.duration) {
    char seconds[64];
    const auto written =
        std::to_chars(seconds, seconds + sizeof seconds, options.duration->count());
    arguments.push_back("--duration=" + std::string(seconds, written.ptr));
  }
  if (!options.archivePath.empty()) {
    arguments.push_back("--archive=" + options.archivePath);
    arguments.push_back("--station=" + options.station);
    const auto time = [](std::int64_t t) {
      return korvenix::FormatCivilTime(korvenix::CivilFromUnixSeconds(t));
    };
    if (options.from) arguments.push_back("--from=" + time(*options.from));
    if (options.to) arguments.push_back("--to=" + time(*options.to));
    if (options.forget) arguments.push_back("--forget=" + std::to_string(*options.forget));
    if (options.waitSeconds) {
      char seconds[64];
      const auto written = std::to_chars(seconds, seconds + sizeof seconds, *options.waitSeconds);
      arguments.push_back("--wait=" + std::string(seconds, written.ptr));
    }
  }
  arguments.emplace_back("--");
  arguments.insert(arguments.end(), options.inputs.begin(), options.inputs.end());
  return arguments;
}

korvenix::CommandLine Parse(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return korvenix::ParseCommandLine(views);
}

bool SameOptions(const DecodeOptions& a, const DecodeOptions& b) {
  for (const auto& output : korvenix::kOutputOptions) {
    if (a.*output.path != b.*output.path) return false;
  }
  return a.serverLog == b.serverLog && a.recordNumber == b.recordNumber && a.inputs == b.inputs &&
         a.seriesChannels == b.seriesChannels && a.tnc == b.tnc && a.duration == b.duration &&
         a.archivePath == b.archivePath && a.station == b.station && a.from == b.from &&
         a.to == b.to && a.forget == b.forget && a.waitSeconds == b.waitSeconds;
}

void RequireParse(const korvenix::CommandLine& line) {
  if (line.kind == CommandKind::kUsageError) {
    Require(!line.error.empty(), "a usage error says what is wrong");
    return;
  }
  if (line.kind != CommandKind::kRun) return;
  const DecodeOptions& options = line.options;
  if (options.archivePath.empty()) {
    Require(options.inputs.empty() == options.tnc.has_value(), "a run has inputs or a TNC");
    Require(!options.serverLog || options.inputs.size() == 1, "--serverlog reads one input");
    Require(options.recordNumber <= korvenix::kRecordCapacity,
            "the record number lies in the store");
  }
  Require(options.recordNumber >= 1, "a record number counts from 1");
  const korvenix::CommandLine again = Parse(ArgumentsFor(options));
  Require(again.kind == CommandKind::kRun && SameOptions(again.options, options),
          "options written back as arguments parse to the same options");
}

bool NamesStandardStream(DecodeOptions& options) {
  const auto paths = PathsOf(options);
  return std::any_of(paths.begin(), paths.end(), [](const std::string* p) { return *p == "-"; });
}

// After a run: the inputs as they were, no temporary file, nothing but the outputs; with exit
// status 0 every output written.
void RequireRun(const DecodeOptions& options, int status, const FolderSnapshot& before,
                const FolderSnapshot& after) {
  Require(status == korvenix::kExitSuccess || status == korvenix::kExitFileError,
          "a run exits with 0 or 1");
  Require(!korvenix::fuzzing::HoldsTemporaryFile(after), "a run leaves no temporary file");
  std::vector<std::string> outputs;
  for (const auto& output : korvenix::kOutputOptions) {
    const std::string& path = options.*output.path;
    if (!path.empty()) outputs.push_back(fs::path(path).lexically_normal().string());
  }
  const auto isOutput = [&outputs](const std::string& name) {
    return std::find(outputs.begin(), outputs.end(), name) != outputs.end();
  };
  for (const auto& [name, what] : before) {
    const auto now = after.find(name);
    Require(isOutput(name) || (now != after.end() && now->second == what),
            "a run changes no file but its outputs, its inputs least of all");
  }
  for (const auto& [name, what] : after) {
    Require(before.contains(name) || isOutput(name), "a run writes nothing but its outputs");
  }
  if (status != korvenix::kExitSuccess) return;
  for (const std::string& output : outputs) {
    Require(after.contains(output), "a run that succeeds writes every output");
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  static const InputFolder folder;
  const std::vector<std::string> arguments =
      ArgumentsOf(std::string_view(reinterpret_cast<const char*>(data), size));
  korvenix::CommandLine line = Parse(arguments);
  RequireParse(line);

  const WorkingDirectory here(folder.path());
  if (line.kind == CommandKind::kRun) {
    for (std::string* path : PathsOf(line.options)) {
      if (*path != "-") *path = Confined(*path);
    }
    if (korvenix::FindPathClash(line.options)) line.kind = CommandKind::kUsageError;
  }
  // A live run would wait for a TNC on the network, and an archive run keeps files of its own
  // beside the outputs: their parse is checked, they are not run.
  const bool runs = line.kind == CommandKind::kRun && !line.options.tnc &&
                    line.options.archivePath.empty() && !NamesStandardStream(line.options) &&
                    line.options.inputs.size() <= kMostInputsRun;
  if (!runs) {
    Require(korvenix::fuzzing::SnapshotOf(".") == folder.Inputs(),
            "a usage error, --help and --version write nothing");
    return 0;
  }
  std::ostringstream err;
  const int status = korvenix::RunBatchDecode(line.options, '.', err);
  const FolderSnapshot after = korvenix::fuzzing::SnapshotOf(".");
  RequireRun(line.options, status, folder.Inputs(), after);
  folder.Tidy(after);
  return 0;
}

}  // namespace korvenix::fuzz_command_line
