// Fuzz target: the export builders over what a KISS capture in memory leaves in a session: the
// CSV rows, the grid texts and TLM report of the last record, the record list and the dump text.
// Every output is checked for its line structure, which a stray separator or line break in a value
// would break. Odd-length inputs decode into a store of three records per set
// (fuzz_support.h); inputs whose length leaves 2 or 3 when divided by 4 are exported with "," as
// the decimal separator, the others with ".".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "export/csv_builder.h"
#include "export/dump_text.h"
#include "export/record_list.h"
#include "export/tlm_report.h"
#include "fuzz_support.h"
#include "session/session.h"

namespace korvenix::fuzz_export {

using korvenix::fuzzing::Require;

struct LineShape {
  std::size_t lineFeeds = 0;
  std::size_t carriageReturns = 0;
  std::size_t semicolons = 0;
  bool everyLineFeedAfterReturn = true;
};

KORVENIX_NO_COVERAGE LineShape ShapeOf(std::string_view text) {
  LineShape shape;
  char previous = '\0';
  for (const char c : text) {
    if (c == '\n') {
      ++shape.lineFeeds;
      if (previous != '\r') shape.everyLineFeedAfterReturn = false;
    } else if (c == '\r') {
      ++shape.carriageReturns;
    } else if (c == ';') {
      ++shape.semicolons;
    }
    previous = c;
  }
  return shape;
}

// Checks that text is `lines` lines, each ending in CR LF with no other CR or LF, holding
// `semicolons` semicolons between them (any number when 0).
void RequireLines(std::string_view text, std::size_t lines, std::size_t semicolons,
                  const char* what) {
  const LineShape shape = ShapeOf(text);
  Require(shape.lineFeeds == lines && shape.carriageReturns == lines, what);
  Require(shape.everyLineFeedAfterReturn && text.ends_with("\r\n"), "CR LF line ends");
  Require(semicolons == 0 || shape.semicolons == semicolons, "the fields of every line");
}

char DecimalSeparatorFor(std::size_t inputSize) {
  return inputSize % 4 >= 2 ? ',' : '.';
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  SessionOptions options;
  options.recordCapacity = fuzzing::CapacityFor(size);
  options.decimalSeparator = DecimalSeparatorFor(size);
  Session session(options);
  session.LoadKissBytes(std::span<const std::uint8_t>(data, size));
  const RecordStore& store = session.Store();
  const auto power = static_cast<std::size_t>(store.Count(RecordSet::kPower));
  const auto telemetry = static_cast<std::size_t>(store.Count(RecordSet::kTelemetry));
  // Without a record the builders write only their fixed texts, which the unit tests pin down;
  // the executions are better spent on inputs that reach them with data.
  if (power + telemetry == 0) return 0;

  const std::size_t rows = std::max(power, telemetry);
  std::ostringstream csv;
  WriteCsv(csv, store, session.DecimalSeparator());
  RequireLines(csv.view(), 1 + rows, (1 + rows) * kChannelCount,
               "a header and a row per record number");

  // The report of the last record: a value in the wrong width or with a line break would show.
  const GridTexts grid =
      GridTextsOfRecord(store, static_cast<int>(rows), std::string(session.FlightUnitLabel()),
                        session.DecimalSeparator());
  std::ostringstream report;
  WriteTlmReport(report, grid);
  RequireLines(report.view(), 79, 0, "79 report lines");

  std::ostringstream list;
  WriteRecordList(list, store);
  const std::size_t listed = power + telemetry;
  RequireLines(list.view(), 1 + listed, 3 * (1 + listed), "a header and a line per record");

  std::ostringstream dump;
  WriteDump(dump, session.Dump());
  RequireLines(dump.view(), listed, 0, "a dump line per record");
  return 0;
}

}  // namespace korvenix::fuzz_export
