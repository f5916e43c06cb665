#pragma once
// A channel over any span of the archive as a chart draws it: for every column of pixels the
// least and greatest value of the records that fall into it, so that what is read grows with the
// chart's width, not with the records. A span holding many records reads the daily roll-ups; a
// short one reads the records themselves. Columns without a record stay empty: the gaps between
// passes.

#include <cstdint>
#include <vector>

#include "archive/archive_storage.h"

namespace korvenix {

struct HistoryColumn {
  std::int64_t count = 0;  // 0: no record falls into the column
  double min = 0;
  double max = 0;
};

struct History {
  std::int64_t from = 0;  // UTC seconds; column i covers [from + i * width, from + (i + 1) * width)
  double columnSeconds = 1;
  std::vector<HistoryColumn> columns;
  bool fromRollups = false;  // whole days were read: a column may show a day's extremes
};

// Records beyond this many in a span are shown from the daily roll-ups.
inline constexpr std::int64_t kMostRecordsPerHistory = 200'000;

// channel over [from, to) in columns (at least 1) columns.
History ReadHistory(ArchiveStorage& storage, int channel, std::int64_t from, std::int64_t to,
                    int columns);

}  // namespace korvenix
