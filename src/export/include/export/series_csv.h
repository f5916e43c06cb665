#pragma once
// The series of chosen channels over the records, for scripts and spreadsheets, and for the
// chart's "Save chart data as CSV":
//
//   record;time;SA2_V (V);PIC_RES_FLAGS;          a name alone when the unit is empty
//   1;2016-03-17 09:05:00;4,93;0;
//
// one row per record number r: r, the time text of record r of the first channel's set, and each
// channel's value of record r of its own set in its display format (decimal separator passed
// in). A field beyond its set's count stays empty, so stale records of an earlier load never
// leak. Every field ends in ";", every line in CR LF. Time texts are escaped as in the record
// list, so that a capture's stray ";" or line break cannot shift the columns.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/record_store.h"

namespace korvenix {

// Record numbers first..last; empty when last < first.
struct RecordRange {
  int first = 1;
  int last = 0;

  bool IsEmpty() const { return last < first; }
  friend bool operator==(const RecordRange&, const RecordRange&) = default;
};

// 1 to the largest count among the channels' sets.
RecordRange SeriesRecords(const RecordSource& records, std::span<const int> channels);

// The header, then the rows of the range that lie within SeriesRecords.
void WriteSeriesCsv(std::ostream& out, const RecordSource& records, std::span<const int> channels,
                    char decimalSeparator, RecordRange rows);

// "SA2_V, 120,BATT1_TEMP": channels by name or index (FindChannel), separated by commas, blanks
// around each allowed. The first problem found is the error; no channel at all is one.
struct ChannelListResult {
  std::vector<int> channels;
  std::string error;
};
ChannelListResult ParseChannelList(std::string_view list);

}  // namespace korvenix
