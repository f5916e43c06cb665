#include "io/path_identity.h"

#include <filesystem>
#include <system_error>

namespace korvenix {

std::string ResolvedPath(const std::string& path) {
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

bool SameFile(const std::string& a, const std::string& b) {
  return ResolvedPath(a) == ResolvedPath(b);
}

bool IsCharacterDevice(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_character_file(path, error);
}

}  // namespace korvenix
