#pragma once
// Why an archive could not be opened, read or written, worded for the user. The message names
// the archive; the kind lets a caller choose an exit status or offer another step.

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvenix {

enum class ArchiveErrorKind {
  kNotAnArchive,  // the file exists and is no archive (an empty file too)
  kNewerSchema,   // written by a newer version of the program
  kReadOnly,      // cannot be written: permissions, a read-only file system or medium
  kBusy,          // another writer held it for longer than the wait
  kFull,          // the disk or the archive's size limit was reached
  kCorrupt,       // damaged or truncated
  kUnreachable,   // a server that is not running, refused the login, or went away
  kInterrupted,   // a stop signal ended the work
  kOther,
};

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(ArchiveErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ArchiveErrorKind Kind() const { return kind_; }

 private:
  ArchiveErrorKind kind_;
};

// Damage the program finds itself in what the archive holds (rows that point nowhere, a value
// missing where one must be), worded as the archive's own damage is.
inline ArchiveError DamagedArchive(std::string_view location, std::string_view what) {
  return ArchiveError(
      ArchiveErrorKind::kCorrupt,
      std::string(location) + ": the archive is damaged (" + std::string(what) + ")");
}

}  // namespace korvenix
