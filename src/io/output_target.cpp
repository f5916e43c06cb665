#include "output_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace korvenix {
namespace {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

OutputTarget Refuse(int error) {
  return OutputTarget{OutputRoute::kRefuse, error};
}

OutputTarget ReplaceAt(const std::string& path) {
  const fs::path name = fs::path(path).filename();
  // "folder/", "." or "..": the kernel would not create a file of that name either.
  if (name.empty() || name == "." || name == "..") return Refuse(EISDIR);
  OutputTarget target{OutputRoute::kReplace};
  target.folder = FolderOf(path);
  target.name = name.string();
  return target;
}

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? ReplaceAt(path) : Refuse(errno);
  }
  if (S_ISDIR(status.st_mode)) return Refuse(EISDIR);
  OutputTarget target = ReplaceAt(path);
  target.exists = S_ISREG(status.st_mode);
  target.owner = status.st_uid;
  target.group = status.st_gid;
  target.mode = status.st_mode;
  return target;
}

}  // namespace korvenix
