#pragma once
// The archive on a PostgreSQL server, which many stations import into at once: the same tables as
// the SQLite archive in the schema "korvenix" of the database the URI names (open_archive.h).

#include <memory>
#include <string>

#include "archive/archive_storage.h"
#include "archive/sqlite_archive.h"

namespace korvenix {

// Opens the archive in the database at location, or creates its schema (write, none there). A
// schema "korvenix" that holds no archive, or one of a newer format, is refused; a server that
// cannot be reached or refuses the login is an ArchiveError of kind kUnreachable. Messages name
// the location without its password.
std::unique_ptr<ArchiveStorage> OpenPostgresArchive(const std::string& location,
                                                    const ArchiveOpenOptions& options);

}  // namespace korvenix
