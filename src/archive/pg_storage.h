#pragma once

#include <memory>

#include "archive/archive_storage.h"
#include "pg_connection.h"
#include "pg_errors.h"

namespace korvenix {

// The storage over a connection whose search path is the archive's schema, up to date.
std::unique_ptr<ArchiveStorage> MakePgStorage(std::unique_ptr<PgConnection> db, PgArchiveName name,
                                              ArchiveOpenOptions options);

}  // namespace korvenix
