#pragma once
// The batch decoder's work once the command line is understood: read the inputs into one record
// store, write the requested files, and say on err what went wrong and what was decoded.

#include <functional>
#include <ostream>
#include <string_view>

#include "command_line.h"
#include "session/session.h"

namespace korvenix {

// What the file, archive and live runs share.

// What every message of the decoder on err begins with.
inline constexpr std::string_view kProgram = "korvenix-decode: ";

// The session of a run: the user's decimal separator, "-" for standard input and output, and
// no dump kept in memory: ReadAndDump streams it into its file.
SessionOptions BatchSessionOptions(char decimalSeparator);

// Runs read (which fills the session and returns false when an input failed). With a dump asked
// for, its lines go straight into the dump file as the packets are decoded, so that the dump of
// any input never waits in memory; the file then replaces its predecessor only if it was written
// whole, and dumpWritten says whether it was.
bool ReadAndDump(Session& session, const DecodeOptions& options, std::ostream& err,
                 bool& dumpWritten, const std::function<bool()>& read);

// Writes the CSV, report and record list asked for, naming on err each that could not be
// written; false when one could not.
bool WriteOutputs(const Session& session, const DecodeOptions& options, std::ostream& err);

// "korvenix-decode: records: P power, T telemetry", the skip tallies when any, more, line end.
void ReportSummary(const Session& session, std::ostream& err, std::string_view more = {});

// The usual exit status of a program a signal ended, 128 plus the signal's number, said on err.
int StoppedBySignal(int signal, std::ostream& err);

// Returns kExitSuccess, or kExitFileError when an input could not be read or an output could
// not be written; every readable input is still decoded and every other output still written.
int RunBatchDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err);

}  // namespace korvenix
