/*
 * Turns a SQLite exception into an ArchiveError whose kind and message name the cause. WordingOf
 * maps a result code to a kind and a plain wording. SqliteArchiveError treats a full disk or size
 * limit as kFull, picks the wording and prefixes the archive's path.
 */
#include "sqlite_errors.h"

#include <sqlite3.h>

#include <cerrno>

namespace korvenix {
namespace {

struct SqliteWording {
  ArchiveErrorKind kind;
  const char* text;
};

SqliteWording WordingOf(int code) {
  // Masking with 0xFF reduces an extended result code to its primary code, so every variant of
  // SQLITE_BUSY, for example, maps alike.
  switch (code & 0xFF) {
    case SQLITE_FULL:
      return {ArchiveErrorKind::kFull,
              "writing failed: the disk is full, or the file reached a size limit"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return {ArchiveErrorKind::kReadOnly, "the archive cannot be written"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {ArchiveErrorKind::kBusy, "another program holds the archive"};
    case SQLITE_CORRUPT:
      return {ArchiveErrorKind::kCorrupt, "the archive is damaged"};
    case SQLITE_NOTADB:
      return {ArchiveErrorKind::kNotAnArchive, "not an archive"};
    case SQLITE_INTERRUPT:
      return {ArchiveErrorKind::kInterrupted, "interrupted"};
    default:
      // With no wording, the caller shows SQLite's own message alone.
      return {ArchiveErrorKind::kOther, nullptr};
  }
}

}  // namespace

ArchiveError SqliteArchiveError(const std::string& path, const SQLite::Exception& error,
                                int systemError) {
  // A write that stops short of a size limit or a full disk leaves no errno: SQLite then says
  // only that the write failed.
  const bool noSpace = systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT ||
                       error.getExtendedErrorCode() == SQLITE_IOERR_WRITE;
  const SqliteWording wording = noSpace ? WordingOf(SQLITE_FULL) : WordingOf(error.getErrorCode());
  std::string message = path + ": ";
  // A known cause gives "path: wording (SQLite message)"; any other gives "path: SQLite message".
  if (wording.text != nullptr) {
    message += wording.text;
    message += " (";
    message += error.what();
    message += ")";
  } else {
    message += error.what();
  }
  return ArchiveError(wording.kind, message);
}

}  // namespace korvenix
