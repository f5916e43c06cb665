#include "archive/chains.h"

#include <algorithm>
#include <tuple>

#include "archive/archive_types.h"

namespace korvenix {
namespace {

// A record or a new copy as a span of time, swept in order of its start.
struct Span {
  std::int64_t start;
  std::int64_t seq;
  std::int64_t end;
  bool isRecord;
  std::int64_t idOrIndex;

  auto Order() const { return std::tuple(start, seq, !isRecord, idOrIndex); }
};

std::vector<Span> Spans(std::span<const ChainRecord> records, std::span<const ChainCopy> copies) {
  std::vector<Span> spans;
  spans.reserve(records.size() + copies.size());
  for (const ChainRecord& record : records) {
    spans.push_back({record.t, record.seq, record.lastT, true, record.id});
  }
  for (const ChainCopy& copy : copies) {
    spans.push_back({copy.t, copy.seq, copy.t, false, static_cast<std::int64_t>(copy.index)});
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.Order() < b.Order(); });
  return spans;
}

void Add(ChainGroup& group, const Span& span) {
  group.lastT = std::max(group.lastT, span.end);
  if (!span.isRecord) {
    group.copies.push_back(static_cast<std::size_t>(span.idOrIndex));
  } else if (!group.survivor) {
    group.survivor = span.idOrIndex;  // the earliest record of the group
  } else {
    group.absorbed.push_back(span.idOrIndex);
  }
}

}  // namespace

std::vector<ChainGroup> ChainCopies(std::span<const ChainRecord> records,
                                    std::span<const ChainCopy> copies) {
  std::vector<ChainGroup> groups;
  for (const Span& span : Spans(records, copies)) {
    if (groups.empty() || span.start - groups.back().lastT > kCopyWindowSeconds) {
      // Sorted by start and place, the first span of a group holds its earliest copy.
      groups.push_back(ChainGroup{{}, {}, {}, span.start, span.seq, span.end});
    }
    Add(groups.back(), span);
  }
  std::erase_if(groups, [](const ChainGroup& group) { return group.copies.empty(); });
  return groups;
}

}  // namespace korvenix
