#pragma once
// Merging one archive into another, of either back end: every source of the one, with its copies
// as they came and under its own station, is imported into the other in one write transaction
// (all or nothing), de-duplicated by the import's rule. So a station keeps a local SQLite archive
// during a pass and uploads it to the shared server afterwards. A source the destination has
// already (the same content, or for standard input and live links the same station, path, time
// of import and frames) adds nothing, so that merging twice adds nothing.

#include <cstdint>
#include <vector>

#include "archive/archive_import.h"
#include "archive/archive_storage.h"

namespace korvenix {

struct ArchiveMergeOutcome {
  ImportTally tally;
  std::int64_t sources = 0;              // merged
  std::vector<SourceInfo> alreadyThere;  // of the source archive, which the destination had
};

// destination is not in a write transaction; the merge makes and commits its own.
ArchiveMergeOutcome MergeArchive(ArchiveStorage& source, ArchiveStorage& destination);

}  // namespace korvenix
