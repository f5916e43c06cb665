#pragma once
// Whether two paths name one file, as the file system resolves them: "." and "..", repeated
// separators and symbolic links (also those whose target does not exist yet) make no difference.

#include <string>

namespace korvenix {

// The absolute, resolved form of path, for comparisons.
std::string ResolvedPath(const std::string& path);

bool SameFile(const std::string& a, const std::string& b);

// Whether path names a character device (/dev/null, a terminal), after its links.
bool IsCharacterDevice(const std::string& path);

}  // namespace korvenix
