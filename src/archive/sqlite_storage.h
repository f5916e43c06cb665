#pragma once

#include <SQLiteCpp/Database.h>

#include <memory>
#include <string>

#include "archive/archive_storage.h"

namespace korvenix {

// The storage over an open archive database whose schema is up to date; keepAlive holds what
// the database's handlers use, and goes with it.
std::unique_ptr<ArchiveStorage> MakeSqliteStorage(std::unique_ptr<SQLite::Database> db,
                                                  const std::string& path,
                                                  std::shared_ptr<void> keepAlive);

}  // namespace korvenix
