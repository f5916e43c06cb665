#pragma once
// The batch decoder's work once the command line is understood: read the inputs into one record
// store, write the requested files, and say on err what went wrong and what was decoded.

#include <ostream>

#include "command_line.h"

namespace korvenix {

// Returns kExitSuccess, or kExitFileError when an input could not be read or an output could
// not be written; every readable input is still decoded and every other output still written.
int RunBatchDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err);

}  // namespace korvenix
