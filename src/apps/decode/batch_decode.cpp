#include "batch_decode.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "export/dump_text.h"
#include "io/message_text.h"
#include "io/output.h"
#include "io/stop_signals.h"
#include "session/session.h"

namespace korvenix {
namespace {

constexpr std::string_view kProgram = "korvenix-decode: ";

// Reports a failed write; an empty path means "not asked for".
bool Written(const std::string& path, const WriteOutcome& outcome, std::ostream& err) {
  if (path.empty() || outcome.ok) return true;
  err << kProgram << "cannot write " << EscapeControlCharacters(outcome.error) << '\n';
  return false;
}

// Reads every input into the one store, as a multi-file selection in the window does: counts
// start from 0 once, records and the reception time carry on from file to file. Captures are
// read in byte order of their paths. Returns false when an input could not be read.
bool ReadInputs(Session& session, const DecodeOptions& options, std::ostream& err) {
  std::vector<std::string> inputs = options.inputs;
  std::sort(inputs.begin(), inputs.end());  // std::string compares bytes as unsigned char
  session.ResetCounts();
  bool allRead = true;
  for (const std::string& input : inputs) {
    if (StopSignalReceived() != 0) return false;
    session.SetInputPath(input);
    LoadResult result;
    try {
      result = options.serverLog ? session.LoadServerLog(input) : session.LoadKissFile(input);
    } catch (const std::bad_alloc&) {
      // Memory stays bounded whatever an input holds; should the system still refuse some,
      // what was read so far is written like any other partial read.
      result = UnreadableFile("out of memory");
    }
    if (result.interrupted) return false;
    if (!result.readable) {
      err << kProgram << "cannot read " << EscapeControlCharacters(input) << ": " << result.error
          << '\n';
      allRead = false;
    }
  }
  return allRead;
}

}  // namespace

bool ReadAndDump(Session& session, const DecodeOptions& options, std::ostream& err,
                 bool& dumpWritten, const std::function<bool()>& read) {
  dumpWritten = true;
  if (options.dumpPath.empty()) return read();
  bool done = false;
  bool allRead = true;
  const WriteOutcome outcome = WriteOutput(options.dumpPath, true, [&](std::ostream& out) {
    DumpWriter writer(out);
    session.StreamDumpTo(&writer);
    allRead = read();
    session.StreamDumpTo(nullptr);
    done = true;
  });
  dumpWritten = Written(options.dumpPath, outcome, err);
  // A dump file that cannot even be started must not keep the other outputs from being written.
  if (!done) allRead = read();
  return allRead;
}

int StoppedBySignal(int signal, std::ostream& err) {
  err << kProgram << "stopped by signal " << signal << "; outputs not written\n";
  return 128 + signal;
}

SessionOptions BatchSessionOptions(char decimalSeparator) {
  SessionOptions sessionOptions;
  sessionOptions.decimalSeparator = decimalSeparator;
  sessionOptions.keepDump = false;  // a dump is streamed into its file while reading
  sessionOptions.input.dashMeansStandardInput = true;
  sessionOptions.dashMeansStandardOutput = true;
  return sessionOptions;
}

bool WriteOutputs(const Session& session, const DecodeOptions& options, std::ostream& err) {
  bool ok = true;
  const auto write = [&](const std::string& path, auto&& writeFile) {
    if (!path.empty()) ok &= Written(path, writeFile(path), err);
  };
  write(options.csvPath, [&](const std::string& path) { return session.WriteCsv(path); });
  write(options.tlmPath, [&](const std::string& path) {
    return session.WriteReport(path, session.GridTextsOf(options.recordNumber));
  });
  write(options.recordsPath,
        [&](const std::string& path) { return session.WriteRecordList(path); });
  write(options.seriesPath,
        [&](const std::string& path) { return session.WriteSeries(path, options.seriesChannels); });
  return ok;
}

void ReportSummary(const Session& session, std::ostream& err, std::string_view more) {
  const RecordSource& records = session.Records();
  const RecordStore& store = session.Store();
  err << kProgram << "records: " << records.Count(RecordSet::kPower) << " power, "
      << records.Count(RecordSet::kTelemetry) << " telemetry";
  const int skippedPower = session.Skipped(RecordSet::kPower);
  const int skippedTelemetry = session.Skipped(RecordSet::kTelemetry);
  if (skippedPower > 0 || skippedTelemetry > 0) {
    err << "; skipped beyond " << store.Capacity() << " records per set: " << skippedPower
        << " power, " << skippedTelemetry << " telemetry packets";
  }
  err << more << '\n';
}

int RunBatchDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err) {
  Session session(BatchSessionOptions(decimalSeparator));
  bool dumpWritten = true;
  bool ok = ReadAndDump(session, options, err, dumpWritten,
                        [&] { return ReadInputs(session, options, err); });
  ok &= dumpWritten;
  // A stop signal ends the run before any further output replaces its predecessor.
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ok &= WriteOutputs(session, options, err);
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ReportSummary(session, err);
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace korvenix
