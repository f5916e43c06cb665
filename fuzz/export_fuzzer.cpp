// Fuzz target: the export builders over the records that a KISS capture in memory leaves in the
// store: the CSV rows, the grid texts and TLM report of the last record, and the record list.
// Every output is checked for its line structure, which a stray separator or line
// break in a value would break. An input of odd length is exported with "," as the decimal
// separator, an even one with ".".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "capture/kiss_reader.h"
#include "export/csv_builder.h"
#include "export/record_list.h"
#include "export/tlm_report.h"
#include "fuzz_support.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvenix;
  ProgramState& state = fuzzing::StateForNextInput();
  LoadKissBytes(state, std::span<const std::uint8_t>(data, size));
  const TlmStore& store = state.store;
  // Without a record the builders write only their fixed texts, which the unit tests pin down;
  // the executions are better spent on inputs that reach them with data.
  if (store.powerCount == 0 && store.telemetryCount == 0) return 0;
  const char separator = size % 2 == 1 ? ',' : '.';

  const auto records = static_cast<std::size_t>(std::max(store.powerCount, store.telemetryCount));
  std::ostringstream csv;
  WriteCsv(csv, store, separator);
  RequireLines(csv.view(), 1 + records, (1 + records) * kChannelCount,
               "a header and a row per record number");

  // The report of the last record: a value in the wrong width or with a line break would show.
  const GridTexts grid = GridTextsOfRecord(store, std::max(static_cast<int>(records), 1),
                                           state.view.flightUnitLabel, separator);
  std::ostringstream report;
  WriteTlmReport(report, grid);
  RequireLines(report.view(), 79, 0, "79 report lines");

  std::ostringstream list;
  WriteRecordList(list, store);
  const auto listed = static_cast<std::size_t>(store.powerCount + store.telemetryCount);
  RequireLines(list.view(), 1 + listed, 3 * (1 + listed), "a header and a line per record");
  return 0;
}
