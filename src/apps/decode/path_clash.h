#pragma once
// Paths that must not meet: two outputs written to one file would leave only the last, and an
// output written over an input would destroy it. Outputs may share a character device
// (/dev/null, a terminal), which keeps nothing to lose. Paths are compared as the file system
// resolves them: "." and "..", repeated separators and symbolic links make no difference.

#include <functional>
#include <optional>
#include <string>

#include "command_line.h"

namespace korvenix {

// The resolved form of a path, for comparisons; the default resolves through the file system.
using PathResolver = std::function<std::string(const std::string& path)>;
std::string ResolvePath(const std::string& path);

// What is wrong, for a usage error naming the path; nothing when all paths are distinct. "-"
// (standard input or output) is no file and clashes only with itself among the outputs.
std::optional<std::string> FindPathClash(const DecodeOptions& options,
                                         const PathResolver& resolve = ResolvePath);

}  // namespace korvenix
