#include "in_place_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

#include "unique_fd.h"

namespace korvenix {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Blocks for size bytes without changing the file's length; a file system that cannot reserve
// them (EOPNOTSUPP) is written all the same.
int Reserve(int file, off_t size) {
  if (size == 0 || ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  return errno == EOPNOTSUPP ? 0 : errno;
}

// Writes all the bytes, resumed after a signal: a copy over a file never stops half way.
int WriteThrough(int file, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(file, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

int CopyAll(int from, int to) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(from, buffer.get(), kChunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const int error = WriteThrough(to, buffer.get(), static_cast<std::size_t>(got));
        error != 0) {
      return error;
    }
    at += got;
  }
}

}  // namespace

int CopyOverInPlace(int from, int folder, const std::string& name) {
  struct stat source {};
  if (::fstat(from, &source) != 0) return errno;
  UniqueFd to(::openat(folder, name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!to.valid()) return errno;
  if (const int error = Reserve(to.get(), source.st_size); error != 0) return error;
  if (const int error = CopyAll(from, to.get()); error != 0) return error;
  if (::ftruncate(to.get(), source.st_size) != 0) return errno;
  if (::fsync(to.get()) != 0) return errno;
  return to.Close();
}

}  // namespace korvenix
