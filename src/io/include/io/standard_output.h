#pragma once
// Writing an output to the program's standard output (the output path "-").

#include <functional>
#include <ostream>

#include "io/write_outcome.h"

namespace korvenix {

// Streams write's text onto descriptor 1, after what the program printed before. A failure reads
// "standard output: <reason>"; a stop signal ends the write as it does for files.
WriteOutcome WriteToStandardOutput(const std::function<void(std::ostream&)>& write);

}  // namespace korvenix
