#pragma once
// PostgreSQL's failures as the archive's errors, worded for the user with the archive's name
// (its URI without the password), and the lock that makes writers take turns.

#include <string>
#include <vector>

#include "archive/archive_error.h"
#include "archive/sqlite_archive.h"
#include "pg_connection.h"

namespace korvenix {

// What messages name the archive by, and the secrets no message may repeat.
struct PgArchiveName {
  std::string name;
  std::vector<std::string> secrets;
};

ArchiveError PgArchiveError(const PgArchiveName& archive, const PgFailure& failure);

// Inside a transaction: waits until no other writer of the archive holds it, then holds it until
// the transaction ends. Polls, so that a stop request ends the wait and the wait has its limit.
void AcquireWriterLock(PgConnection& db, const PgArchiveName& archive,
                       const ArchiveOpenOptions& options);

}  // namespace korvenix
