/*
 * Holds the steps the file, archive and live runs share, and the file run itself. RunBatchDecode
 * passes ReadInputs as the read callback to ReadAndDump, which streams the dump into its file
 * while the session decodes, then calls WriteOutputs and ReportSummary. Failures are gathered into
 * one bool, so one unreadable input or unwritable output never stops the others. A stop signal is
 * checked after reading and after the outputs, and ends the run with StoppedBySignal before
 * anything further is written.
 */
#include "batch_decode.h"

#include <string>
#include <vector>

#include "io/message_text.h"
#include "io/output.h"
#include "io/stop_signals.h"
#include "session/session.h"

namespace korvenix {
namespace {

// Reports a failed write; an empty path means "not asked for".
bool Written(const std::string& path, const WriteOutcome& outcome, std::ostream& err) {
  // Success is assumed for an output that was not asked for, so callers can combine every result
  // with &=.
  if (path.empty() || outcome.ok) return true;
  err << kProgram << "cannot write " << EscapeControlCharacters(outcome.error) << '\n';
  return false;
}

// Reads every input into the one store, as a multi-file selection in the window does. Returns
// false when an input could not be read.
bool ReadInputs(Session& session, const DecodeOptions& options, std::ostream& err) {
  bool allRead = true;
  OpenSteps steps;
  // steps.before answers false once a stop signal has arrived.
  steps.before = [](const std::string&) { return StopSignalReceived() == 0; };
  steps.after = [&](const FileLoad& load) {
    // Interrupted loads are not reported as unreadable; the caller reports the signal instead.
    if (load.result.readable || load.result.interrupted) return;
    err << kProgram << "cannot read " << EscapeControlCharacters(load.path) << ": "
        << load.result.error << '\n';
    allRead = false;
  };
  if (options.serverLog) {
    // With --serverlog only the first input is opened; the command line accepts exactly one then.
    session.OpenServerLog(options.inputs.front(), steps);
  } else {
    session.OpenCaptures(options.inputs, steps);
  }
  // A stop signal during reading also makes this false.
  return allRead && StopSignalReceived() == 0;
}

}  // namespace

bool ReadAndDump(Session& session, const DecodeOptions& options, std::ostream& err,
                 bool& dumpWritten, const std::function<bool()>& read) {
  // Starts true so that a run without --dump never counts a dump failure.
  dumpWritten = true;
  if (options.dumpPath.empty()) return read();
  bool allRead = true;
  // read runs inside StreamDumpInto; its result comes out through allRead, while the dump's own
  // success comes from the returned outcome.
  const WriteOutcome outcome = session.StreamDumpInto(options.dumpPath, [&] { allRead = read(); });
  dumpWritten = Written(options.dumpPath, outcome, err);
  return allRead;
}

int StoppedBySignal(int signal, std::ostream& err) {
  err << kProgram << "stopped by signal " << signal << "; outputs not written\n";
  // The exit status is 128 plus the signal number: signal 2 gives 130.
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
    // Using &= rather than returning early lets every requested output be tried even after one
    // fails.
    if (!path.empty()) ok &= Written(path, writeFile(path), err);
  };
  write(options.csvPath, [&](const std::string& path) { return session.WriteCsv(path); });
  write(options.tlmPath, [&](const std::string& path) {
    // The report shows the record chosen with --record.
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
  // The skip tallies appear only when at least one set went beyond the store's capacity.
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
  // A dump that could not be written whole makes the run fail even if every input was read.
  ok &= dumpWritten;
  // A stop signal ends the run before any further output replaces its predecessor.
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ok &= WriteOutputs(session, options, err);
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ReportSummary(session, err);
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace korvenix
