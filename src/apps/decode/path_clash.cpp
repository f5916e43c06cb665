#include "path_clash.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace korvenix {
namespace {

constexpr std::string_view kStandardStream = "-";

struct NamedPath {
  std::string option;  // "--csv", or "input"
  std::string path;
};

std::vector<NamedPath> Outputs(const DecodeOptions& options) {
  std::vector<NamedPath> outputs;
  for (const OutputOption& output : kOutputOptions) {
    const std::string& path = options.*output.path;
    if (!path.empty()) outputs.push_back({std::string(output.name), path});
  }
  return outputs;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path resolved = fs::absolute(path, error);
  // A link whose target does not exist yet still names that target, which the file system's
  // own resolution leaves alone; follow such links by hand (as the system would, 40 at most).
  for (int hops = 0; hops < 40 && fs::is_symlink(resolved, error); ++hops) {
    const fs::path target = fs::read_symlink(resolved, error);
    if (error) break;
    resolved = target.is_absolute() ? target : resolved.parent_path() / target;
  }
  const fs::path canonical = fs::weakly_canonical(resolved, error);
  return error ? resolved.lexically_normal().string() : canonical.string();
}

std::optional<std::string> FindPathClash(const DecodeOptions& options,
                                         const PathResolver& resolve) {
  const std::vector<NamedPath> outputs = Outputs(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedPath& output = outputs[i];
    const bool toStandardOutput = output.path == kStandardStream;
    const std::string resolved = toStandardOutput ? output.path : resolve(output.path);
    for (std::size_t j = 0; j < i; ++j) {
      const bool same = toStandardOutput ? outputs[j].path == kStandardStream
                                         : outputs[j].path != kStandardStream &&
                                               resolve(outputs[j].path) == resolved;
      if (same && toStandardOutput) {
        return outputs[j].option + " and " + output.option +
               " both name standard output (\"-\"); only one output may";
      }
      if (same) {
        return outputs[j].option + " and " + output.option + " name the same file " + output.path;
      }
    }
    if (toStandardOutput) continue;
    for (const std::string& input : options.inputs) {
      if (input != kStandardStream && resolve(input) == resolved) {
        return output.option + " " + output.path + " is the input file " + input;
      }
    }
  }
  return std::nullopt;
}

}  // namespace korvenix
