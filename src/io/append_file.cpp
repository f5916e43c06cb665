/*
 * Writes a new file by collecting appended bytes in memory and writing them out on Flush or Close;
 * the file is always created with O_EXCL, never opened over an existing one. A failed step closes
 * the descriptor and drops what is pending, after which Append does nothing and Flush and Close
 * succeed without writing. Remove closes without writing.
 */
#include "io/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "failed_outcome.h"

namespace korvenix {
namespace {

constexpr int kMostNameAttempts = 1000;

// The descriptor of a new file at path, or -errno.
int OpenNew(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
  return fd >= 0 ? fd : -errno;
}

}  // namespace

AppendFile::~AppendFile() {
  Close();
}

WriteOutcome AppendFile::Fail(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
  return Failure(path_, error);
}

WriteOutcome AppendFile::Create(const std::string& path) {
  Close();
  path_ = path;
  if (path.empty()) return Failure(path, "no file name");
  const int fd = OpenNew(path);
  if (fd < 0) return Fail(-fd);
  fd_ = fd;
  return {};
}

WriteOutcome AppendFile::CreateUnique(const std::string& folder, std::string_view stem,
                                      std::string_view extension) {
  Close();
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  // Tries stem plus extension, then stem-2, stem-3, up to stem-1000; only EEXIST moves on, so a
  // taken "log.csv" gives "log-2.csv".
  for (int attempt = 1; attempt <= kMostNameAttempts; ++attempt) {
    const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
    path_ = prefix + std::string(stem) + suffix + std::string(extension);
    const int fd = OpenNew(path_);
    if (fd >= 0) {
      fd_ = fd;
      return {};
    }
    if (fd != -EEXIST) return Fail(-fd);
  }
  // Every name was taken; the error names the last one tried.
  return Fail(EEXIST);
}

void AppendFile::Append(std::span<const std::uint8_t> bytes) {
  if (fd_ >= 0) pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

WriteOutcome AppendFile::Flush() {
  std::size_t written = 0;
  while (fd_ >= 0 && written < pending_.size()) {
    const ssize_t count = ::write(fd_, pending_.data() + written, pending_.size() - written);
    if (count < 0 && errno == EINTR) continue;
    // A write returning 0 without an error would repeat forever, so it is reported as EIO.
    if (count <= 0) return Fail(count < 0 ? errno : EIO);
    written += static_cast<std::size_t>(count);
  }
  pending_.clear();
  return {};
}

WriteOutcome AppendFile::Close() {
  if (fd_ < 0) return {};
  WriteOutcome outcome = Flush();
  if (!outcome.ok) return outcome;
  // Never retried on EINTR: Linux has released the descriptor either way.
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 || errno == EINTR ? WriteOutcome{} : Failure(path_, errno);
}

void AppendFile::Remove() {
  if (fd_ < 0) return;
  struct stat opened {};
  struct stat named {};
  // The unlink needs a matching device and inode, so a different file that now holds the path is
  // left alone.
  const bool same = ::fstat(fd_, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
                    opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
  pending_.clear();
  ::close(fd_);
  fd_ = -1;
  if (same) ::unlink(path_.c_str());
}

}  // namespace korvenix
