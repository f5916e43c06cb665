#pragma once
// The dump as a text file: every line of the dump followed by CR LF.

#include <ostream>

#include "decoding/dump_log.h"

namespace korvenix {

void WriteDump(std::ostream& out, const DumpLog& dump);

}  // namespace korvenix
