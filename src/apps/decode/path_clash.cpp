/*
 * Collects the paths the run will write and checks them in pairs and against the inputs, returning
 * the first clash as a one-line message. The archive files come first, then each output option in
 * the order of kOutputOptions, so an earlier entry is named first in the message. Paths are
 * compared after the resolver maps them to one form; "-" is never resolved and is compared only as
 * text.
 */
#include "path_clash.h"

#include <vector>

#include "archive/open_archive.h"
#include "io/path_identity.h"

namespace korvenix {
namespace {

constexpr std::string_view kStandardStream = "-";

struct NamedPath {
  std::string option;  // "--csv", or "input"
  std::string path;
};

// The outputs, and the archives' files, which are written as much as read (a server's archive is
// no file).
std::vector<NamedPath> Outputs(const DecodeOptions& options) {
  std::vector<NamedPath> outputs;
  for (const auto& [name, location] : {std::pair{"--archive", &options.archivePath},
                                       std::pair{"--merge-into", &options.mergeInto}}) {
    // A server location is skipped here: it is not a file, so it cannot clash with a file path.
    if (!location->empty() && !IsServerLocation(*location)) outputs.push_back({name, *location});
  }
  for (const OutputOption& output : kOutputOptions) {
    const std::string& path = options.*output.path;
    if (!path.empty()) outputs.push_back({std::string(output.name), path});
  }
  return outputs;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  return ResolvedPath(path);
}

std::optional<std::string> FindPathClash(const DecodeOptions& options,
                                         const PathResolver& resolve) {
  const std::vector<NamedPath> outputs = Outputs(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedPath& output = outputs[i];
    const bool toStandardOutput = output.path == kStandardStream;
    const std::string resolved = toStandardOutput ? output.path : resolve(output.path);
    // Each output is compared only with the ones before it, so each pair is checked once. For
    // example, --csv out.csv and --tlm ./out.csv resolve alike and give "--csv and --tlm name the
    // same file ./out.csv".
    for (std::size_t j = 0; j < i; ++j) {
      const bool same = toStandardOutput ? outputs[j].path == kStandardStream
                                         : outputs[j].path != kStandardStream &&
                                               resolve(outputs[j].path) == resolved;
      if (same && toStandardOutput) {
        return outputs[j].option + " and " + output.option +
               " both name standard output (\"-\"); only one output may";
      }
      // A device such as /dev/null takes each output as it comes: nothing is lost there.
      if (same && !IsCharacterDevice(output.path)) {
        return outputs[j].option + " and " + output.option + " name the same file " + output.path;
      }
    }
    // Standard output is not compared with the inputs, so "-" may be both an input and an output.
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
