/*
 * Turns a PgFailure into an ArchiveError by its SQLSTATE, and makes writers of one archive take
 * turns through a transaction-scoped advisory lock. WordingOf picks the kind and a plain wording.
 * PgArchiveError puts the archive's name first and the server's own message after the wording, and
 * passes the whole through Blotted with the archive's secrets. AcquireWriterLock polls the lock
 * query and must run inside an open transaction, since the lock is released only when that
 * transaction ends.
 */
#include "pg_errors.h"

#include <chrono>
#include <thread>

#include "archive/server_location.h"
#include "pg_schema.h"

namespace korvenix {
namespace {

struct PgWording {
  ArchiveErrorKind kind;
  const char* text;
};

// A broken connection counts as unreachable whatever its state, which covers the empty state of a
// lost link. The prefixes are SQLSTATE classes, so 08006 and 57P01 both land here.
PgWording WordingOf(const PgFailure& failure) {
  const std::string_view state = failure.sqlState;
  if (failure.broken || state.starts_with("08") || state.starts_with("57P") ||
      state.starts_with("28") || state == "3D000") {
    return {ArchiveErrorKind::kUnreachable, "the server cannot be reached or refused the login"};
  }
  if (state.starts_with("53")) {
    return {ArchiveErrorKind::kFull, "the server's disk is full (or a limit was reached)"};
  }
  if (state == "25006" || state == "42501") {
    return {ArchiveErrorKind::kReadOnly, "the archive cannot be written"};
  }
  if (state == "57014") return {ArchiveErrorKind::kInterrupted, "interrupted"};
  if (state == "XX001" || state == "XX002") {
    return {ArchiveErrorKind::kCorrupt, "the archive is damaged"};
  }
  return {ArchiveErrorKind::kOther, nullptr};
}

// Both keys of the archive's lock: the program's mark, and the schema's name.
constexpr char kLockSql[] = "SELECT pg_try_advisory_xact_lock(1264998450, hashtext($1))";

}  // namespace

ArchiveError PgArchiveError(const PgArchiveName& archive, const PgFailure& failure) {
  const PgWording wording = WordingOf(failure);
  std::string message = archive.name + ": ";
  if (wording.text != nullptr) {
    message += wording.text;
    message += " (" + failure.message + ")";
  } else {
    message += failure.message;
  }
  return ArchiveError(wording.kind, Blotted(message, archive.secrets));
}

void AcquireWriterLock(PgConnection& db, const PgArchiveName& archive,
                       const ArchiveOpenOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  // A row of false (0) means another session holds the lock. Each attempt is one round trip.
  while (db.Query(kLockSql, {kPgSchema}).Int(0, 0) == 0) {
    if (!told && options.onWait) options.onWait("another writer holds the archive; waiting for it");
    told = true;
    if (options.stopRequested && options.stopRequested()) {
      throw ArchiveError(ArchiveErrorKind::kInterrupted, archive.name + ": interrupted");
    }
    if (std::chrono::steady_clock::now() - start >= options.wait) {
      throw ArchiveError(ArchiveErrorKind::kBusy,
                         archive.name + ": another writer holds the archive");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace korvenix
