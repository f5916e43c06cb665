#pragma once
// The archive's summary tables, CSV with ";" after every field and CR LF line ends:
//
// passes    start;end;power;telemetry;units;stations;heard_by_one
//           one line per pass over both flight units (decoded records more than kPassGapSeconds
//           apart start a new one): the first and last record's time, the record counts, the
//           units seen ("FU3,FU4"), the stations that heard the pass's records ("A=12,B=3", by
//           name) and how many records only one station heard.
// stations  station;frames;only_here;without_time;clock_offset;spread
//           per station: the frames it received, the records no other station has, its frames
//           without a usable time, and its clock against the others': for every record it
//           shares, its copy's time minus the median of the other stations' copies; the median
//           of that, and its interquartile range as the spread, in seconds with one decimal.
// sources   source;station;kind;path;size;sha256;imported;frames
//           every import, by the number --forget takes.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive_storage.h"

namespace korvenix {

// One pass: its first and last record, the records of each set, the flight units seen, how many
// of its records each station heard (by name), and how many records only one station heard.
struct PassSummary {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t power = 0;
  std::int64_t telemetry = 0;
  bool fu3 = false;
  bool fu4 = false;
  std::map<std::string, std::int64_t> stations;
  std::int64_t heardByOne = 0;

  std::int64_t Records() const { return power + telemetry; }
};

std::vector<PassSummary> ListPasses(ArchiveStorage& storage, const TimeRange& range);

void WritePassTable(std::ostream& out, ArchiveStorage& storage, const TimeRange& range);
void WriteStationTable(std::ostream& out, ArchiveStorage& storage, const TimeRange& range);
void WriteSourceList(std::ostream& out, ArchiveStorage& storage);

// The median and interquartile range of values (linear between neighbours); {0, 0} for none.
struct Spread {
  double median = 0;
  double interquartile = 0;
};
Spread SpreadOf(std::vector<double> values);

// "+3.0", "-0.5": seconds with a sign and one decimal.
std::string SignedSeconds(double seconds);

}  // namespace korvenix
