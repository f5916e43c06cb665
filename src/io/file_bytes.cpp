/*
 * Reads a whole file into a string with stdio, doubling the buffer until a read comes up short.
 */
#include "io/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace korvenix {
namespace {

std::string ErrnoText(int code) {
  return std::generic_category().message(code != 0 ? code : EIO);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  contents.clear();
  // Cleared so that a failed fopen that sets no errno reads as an input/output error.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = ErrnoText(errno);
    return false;
  }

  // The size is only a hint for one allocation; the loop reads whatever the file really holds.
  std::error_code sizeError;
  const auto sizeHint = std::filesystem::file_size(path, sizeError);
  std::size_t used = 0;
  // One byte beyond the size makes a file of the expected size end in a short read: 100 bytes fill
  // 100 of 101, and the loop stops without doubling.
  contents.resize(sizeError ? std::size_t{64 * 1024} : static_cast<std::size_t>(sizeHint) + 1);
  for (;;) {
    used += std::fread(contents.data() + used, 1, contents.size() - used, file);
    if (used < contents.size()) break;
    contents.resize(contents.size() * 2);
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    contents.clear();
    error = ErrnoText(readErrno);
    return false;
  }
  contents.resize(used);
  return true;
}

}  // namespace korvenix
