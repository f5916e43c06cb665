#pragma once
// A file that grows while the program runs, such as the recording of a live session: bytes are
// appended in memory and handed to the system at each Flush, so that whatever was flushed
// survives a crash of the program. Unlike the exports, this is no atomic replace: the file is new,
// a reader may watch it grow, and its bytes never change once written.
//
// The file is always created new (O_CREAT | O_EXCL): an existing file is never written into, and
// a symbolic link planted under the name is not followed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/write_outcome.h"

namespace korvenix {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Creates the file at path; fails when something exists there.
  WriteOutcome Create(const std::string& path);

  // Creates folder/stem + extension, or stem-2, stem-3 ... when that name is taken.
  WriteOutcome CreateUnique(const std::string& folder, std::string_view stem,
                            std::string_view extension);

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Keeps the bytes until the next Flush; nothing happens once the file is closed.
  void Append(std::span<const std::uint8_t> bytes);

  // Writes what was appended since the last Flush. A failure closes the file and drops the
  // bytes: a recording with a hole would misframe everything behind it.
  WriteOutcome Flush();

  // Flushes and closes; closing a closed file does nothing.
  WriteOutcome Close();

  // Drops what is pending, closes the file and removes it, as when nothing worth keeping came:
  // only while it is open, and only if the name still leads to this file.
  void Remove();

 private:
  WriteOutcome Fail(int error);

  int fd_ = -1;
  std::string path_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace korvenix
