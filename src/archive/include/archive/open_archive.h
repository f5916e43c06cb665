#pragma once
// An archive by where it is: the path of a SQLite file (the embedded default), or a PostgreSQL
// server shared by many stations.

#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_storage.h"
#include "archive/sqlite_archive.h"

namespace korvenix {

// Whether the location names a server ("postgresql://..." or "postgres://...") rather than a file.
bool IsServerLocation(std::string_view location);

std::unique_ptr<ArchiveStorage> OpenArchive(const std::string& location,
                                            const ArchiveOpenOptions& options);

}  // namespace korvenix
