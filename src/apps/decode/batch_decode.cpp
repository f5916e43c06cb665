#include "batch_decode.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "decoding/program_state.h"
#include "io/atomic_file.h"
#include "export/csv_builder.h"
#include "export/record_list.h"
#include "export/tlm_report.h"

namespace korvenix {
namespace {

constexpr std::string_view kProgram = "korvenix-decode: ";

// Reads every input into the one store, as a multi-file selection in the window does: counts
// start from 0 once, records and the reception time carry on from file to file. Captures are
// read in byte order of their paths. Returns false when an input could not be read.
bool ReadInputs(ProgramState& state, const DecodeOptions& options, std::ostream& err) {
  std::vector<std::string> inputs = options.inputs;
  std::sort(inputs.begin(), inputs.end());  // std::string compares bytes as unsigned char
  ResetCounts(state);
  bool allRead = true;
  for (const std::string& input : inputs) {
    state.inputPath = input;
    const LoadResult result =
        options.serverLog ? LoadServerLog(state, input) : LoadKissFile(state, input);
    if (!result.readable) {
      err << kProgram << "cannot read " << input << ": " << result.error << '\n';
      allRead = false;
    }
  }
  return allRead;
}

// Builds a file's text and replaces the file with it; an empty path means "not asked for".
bool WriteOutput(const std::string& path, const std::function<void(std::ostream&)>& build,
                 std::ostream& err) {
  if (path.empty()) return true;
  // Streamed into the file: the CSV of 10000 rows alone is 12 MB that memory need not hold.
  const WriteOutcome outcome = WriteFileAtomically(path, build);
  if (!outcome.ok) err << kProgram << "cannot write " << outcome.error << '\n';
  return outcome.ok;
}

void ReportSummary(const ProgramState& state, std::ostream& err) {
  err << kProgram << "records: " << state.store.powerCount << " power, "
      << state.store.telemetryCount << " telemetry";
  if (state.skippedPower > 0 || state.skippedTelemetry > 0) {
    err << "; skipped beyond " << kRecordCapacity << " records per set: " << state.skippedPower
        << " power, " << state.skippedTelemetry << " telemetry packets";
  }
  err << '\n';
}

}  // namespace

int RunBatchDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err) {
  // Two sets of 10000 records: far too big for the stack.
  const auto state = std::make_unique<ProgramState>();
  bool ok = ReadInputs(*state, options, err);

  const TlmStore& store = state->store;
  ok &= WriteOutput(
      options.csvPath, [&](std::ostream& out) { WriteCsv(out, store, decimalSeparator); }, err);
  ok &= WriteOutput(
      options.tlmPath,
      [&](std::ostream& out) {
        WriteTlmReport(out, GridTextsOfRecord(store, options.recordNumber,
                                              state->view.flightUnitLabel, decimalSeparator));
      },
      err);
  ok &= WriteOutput(
      options.dumpPath, [&](std::ostream& out) { out << state->view.dump; }, err);
  ok &= WriteOutput(
      options.recordsPath, [&](std::ostream& out) { WriteRecordList(out, store); }, err);

  ReportSummary(*state, err);
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace korvenix
