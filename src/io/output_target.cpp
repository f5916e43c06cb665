#include "output_target.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace korvenix {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel follows at most

struct ChainEnd {
  std::string path;
  bool throughProc = false;  // a link of /proc lies on the way: it names an open file, no path
  int error = 0;
};

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool OnProc(const std::string& folder) {
  struct statfs info {};
  return ::statfs(folder.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The files of /proc and /sys are the kernel's answers and settings: no temporary file can be made
// beside them, and the kernel's reason for refusing a write is the one to report.
bool OfTheKernel(const std::string& path) {
  struct statfs info {};
  return ::statfs(path.c_str(), &info) == 0 &&
         (info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC);
}

// Follows the symbolic links that path names, one after the other, to the path at the end.
ChainEnd FollowLinks(std::string path) {
  for (int link = 0; link <= kMaxLinks; ++link) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path};
    if (OnProc(FolderOf(path))) return {path, true};
    std::error_code error;
    const fs::path text = fs::read_symlink(path, error);
    if (error) return {path, false, error.value()};
    path = (fs::path(path).parent_path() / text).string();
  }
  return {path, false, ELOOP};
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

OutputTarget ReplaceExisting(const std::string& path, const struct stat& status) {
  const ChainEnd end = FollowLinks(path);
  if (end.error != 0) return Refuse(end.error);
  if (end.throughProc) return OutputTarget{OutputRoute::kAppendInPlace};
  if (OfTheKernel(end.path)) return OutputTarget{OutputRoute::kWriteInPlace};
  // A file the user may not write is not replaced, even in a folder that would allow it.
  if (::faccessat(AT_FDCWD, end.path.c_str(), W_OK, AT_EACCESS) != 0) return Refuse(errno);
  OutputTarget target = ReplaceAt(end.path);
  if (status.st_nlink > 1 && target.route == OutputRoute::kReplace) {
    target.route = OutputRoute::kRewriteLinked;
  }
  target.exists = true;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  target.mode = status.st_mode;
  return target;
}

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& path) {
  // stat() follows the links as open() would, the kernel's checks on following them included.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Refuse(errno);
    // Nothing there, or a dangling link: the link stays and the new file is made where it points,
    // as the shell's > makes it.
    const ChainEnd end = FollowLinks(path);
    return end.error != 0 ? Refuse(end.error) : ReplaceAt(end.path);
  }
  if (S_ISDIR(status.st_mode)) return Refuse(EISDIR);
  if (!S_ISREG(status.st_mode)) return OutputTarget{OutputRoute::kWriteInPlace};
  return ReplaceExisting(path, status);
}

}  // namespace korvenix
