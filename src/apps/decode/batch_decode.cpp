#include "batch_decode.h"

#include <algorithm>
#include <string>
#include <vector>

#include "session/session.h"

namespace korvenix {
namespace {

constexpr std::string_view kProgram = "korvenix-decode: ";

// Reads every input into the one store, as a multi-file selection in the window does: counts
// start from 0 once, records and the reception time carry on from file to file. Captures are
// read in byte order of their paths. Returns false when an input could not be read.
bool ReadInputs(Session& session, const DecodeOptions& options, std::ostream& err) {
  std::vector<std::string> inputs = options.inputs;
  std::sort(inputs.begin(), inputs.end());  // std::string compares bytes as unsigned char
  session.ResetCounts();
  bool allRead = true;
  for (const std::string& input : inputs) {
    session.SetInputPath(input);
    const LoadResult result =
        options.serverLog ? session.LoadServerLog(input) : session.LoadKissFile(input);
    if (!result.readable) {
      err << kProgram << "cannot read " << input << ": " << result.error << '\n';
      allRead = false;
    }
  }
  return allRead;
}

// Reports a failed write; an empty path means "not asked for".
bool Written(const std::string& path, const WriteOutcome& outcome, std::ostream& err) {
  if (path.empty() || outcome.ok) return true;
  err << kProgram << "cannot write " << outcome.error << '\n';
  return false;
}

void ReportSummary(const Session& session, std::ostream& err) {
  const RecordStore& store = session.Store();
  err << kProgram << "records: " << store.Count(RecordSet::kPower) << " power, "
      << store.Count(RecordSet::kTelemetry) << " telemetry";
  const int skippedPower = session.Skipped(RecordSet::kPower);
  const int skippedTelemetry = session.Skipped(RecordSet::kTelemetry);
  if (skippedPower > 0 || skippedTelemetry > 0) {
    err << "; skipped beyond " << store.Capacity() << " records per set: " << skippedPower
        << " power, " << skippedTelemetry << " telemetry packets";
  }
  err << '\n';
}

}  // namespace

int RunBatchDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err) {
  // Dump lines are made only when the dump is asked for.
  SessionOptions sessionOptions;
  sessionOptions.decimalSeparator = decimalSeparator;
  sessionOptions.keepDump = !options.dumpPath.empty();
  Session session(sessionOptions);
  bool ok = ReadInputs(session, options, err);

  const auto write = [&](const std::string& path, auto&& writeFile) {
    if (!path.empty()) ok &= Written(path, writeFile(path), err);
  };
  write(options.csvPath, [&](const std::string& path) { return session.WriteCsv(path); });
  write(options.tlmPath, [&](const std::string& path) {
    return session.WriteReport(path, session.GridTextsOf(options.recordNumber));
  });
  write(options.dumpPath, [&](const std::string& path) { return session.WriteDump(path); });
  write(options.recordsPath,
        [&](const std::string& path) { return session.WriteRecordList(path); });

  ReportSummary(session, err);
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace korvenix
