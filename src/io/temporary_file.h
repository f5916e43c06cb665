#pragma once
// The temporary file that takes an output's text beside the file it will replace, and the
// removal of old ones that a killed run left behind.

#include <string>
#include <string_view>

#include "unique_fd.h"

namespace korvenix {

// Created under a fresh name in an open folder; removed again when it goes out of scope, unless
// it was renamed over its target.
class TemporaryFile {
 public:
  // Exclusive creation under a random name (temporary_name.h), tried again on the rare collision.
  // On failure the file is not valid() and error holds the errno.
  TemporaryFile(int folder, std::string_view targetName, int& error);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  bool valid() const { return file_.valid(); }
  int fd() const { return file_.get(); }  // open for reading and writing

  // Puts the text on the disk: 0, or the errno of fsync(2).
  int Sync();
  // 0, or the errno of close(2).
  int Close() { return file_.Close(); }

  // 0, or the errno of the rename.
  int RenameOver(const std::string& targetName);

 private:
  int folder_;
  std::string name_;
  UniqueFd file_;
  bool present_ = false;  // the file exists under name_
};

// Removes the temporary files of targetName in the folder that are older than a day: what a run
// that was killed before it could clean up left behind. Regular files of exactly that pattern
// only; nothing else is touched, and a file that cannot be removed is left.
void RemoveOldTemporaries(int folder, std::string_view targetName);

}  // namespace korvenix
