#include "archive/open_archive.h"

namespace korvenix {

bool IsServerLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<ArchiveStorage> OpenArchive(const std::string& location,
                                            const ArchiveOpenOptions& options) {
  if (IsServerLocation(location)) {
    throw ArchiveError(ArchiveErrorKind::kUnreachable,
                       "archives on a server are not supported by this build");
  }
  return OpenSqliteArchive(location, options);
}

}  // namespace korvenix
