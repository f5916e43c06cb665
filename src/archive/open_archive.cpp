#include "archive/open_archive.h"

#include "archive/postgres_archive.h"
#include "archive/server_location.h"

namespace korvenix {

bool IsServerLocation(std::string_view location) {
  // The prefix match is case-sensitive, so any other spelling counts as a file path.
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string ArchiveLocationName(std::string_view location) {
  if (!IsServerLocation(location)) return std::string(location);
  return WithoutPassword(location);
}

std::unique_ptr<ArchiveStorage> OpenArchive(const std::string& location,
                                            const ArchiveOpenOptions& options) {
  if (IsServerLocation(location)) return OpenPostgresArchive(location, options);
  return OpenSqliteArchive(location, options);
}

}  // namespace korvenix
