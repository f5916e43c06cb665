#pragma once
// An archive by where it is: the path of a SQLite file (the embedded default), or a PostgreSQL
// server shared by many stations, named by a connection URI:
//
//   postgresql://[USER@]HOST[:PORT]/DATABASE[?PARAM=VALUE&...]
//   postgresql:///DATABASE?host=/run/postgresql&port=5432     (a Unix socket's folder)
//   postgresql:///?service=NAME                               (a service of pg_service.conf)
//
// "postgres://" is the same. The password belongs in ~/.pgpass (or the service file), not in the
// URI: a password in a URI is accepted, but never shown.

#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_storage.h"
#include "archive/sqlite_archive.h"

namespace korvenix {

// Whether the location names a server ("postgresql://..." or "postgres://...") rather than a file.
bool IsServerLocation(std::string_view location);

// The location as messages, logs and lists of recent archives may show it: a file's path as it
// is, a URI without its password.
std::string ArchiveLocationName(std::string_view location);

std::unique_ptr<ArchiveStorage> OpenArchive(const std::string& location,
                                            const ArchiveOpenOptions& options);

}  // namespace korvenix
