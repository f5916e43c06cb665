/*
 * Copies every source of one archive into another through a single ArchiveImport inside one write
 * transaction on the destination, committed once at the end. Sources the destination already lists
 * are skipped and reported instead. The destination's list is read once, before any import, so
 * only sources that were there before the merge count as known.
 */
#include "archive/merge_archives.h"

#include <algorithm>

namespace korvenix {
namespace {

bool SameSource(const SourceInfo& a, const SourceInfo& b) {
  // A hash on either side decides alone, so a hashed file never matches a hashless input. Two
  // hashless sources, such as standard input or live links, must agree on every other field
  // listed.
  if (!a.sha256.empty() || !b.sha256.empty()) return a.sha256 == b.sha256;
  return a.station == b.station && a.kind == b.kind && a.path == b.path &&
         a.importedAt == b.importedAt && a.frames == b.frames;
}

}  // namespace

ArchiveMergeOutcome MergeArchive(ArchiveStorage& source, ArchiveStorage& destination) {
  ArchiveMergeOutcome outcome;
  const std::vector<SourceInfo> sources = source.Sources();
  destination.BeginWrite();
  const std::vector<SourceInfo> known = destination.Sources();
  ArchiveImport import(destination);
  for (const SourceInfo& from : sources) {
    const bool there = std::any_of(known.begin(), known.end(), [&](const SourceInfo& other) {
      return SameSource(from, other);
    });
    if (there) {
      outcome.alreadyThere.push_back(from);
      continue;
    }
    import.BeginSource(from);
    auto copies = source.CopiesOfSource(from.id);
    while (const auto copy = copies->Next()) {
      import.Add(ReceivedCopy{copy->frame, copy->timeText, copy->place});
    }
    import.EndSource(from.size);
    ++outcome.sources;
  }
  import.Finish();
  destination.Commit();
  outcome.tally = import.Tally();
  return outcome;
}

}  // namespace korvenix
