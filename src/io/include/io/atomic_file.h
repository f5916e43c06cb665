#pragma once
// Files are replaced, never half-written: the text goes to a temporary file in the target's
// folder, which is put on the disk and then renamed over the target. A failure, or a stop signal
// (io/stop_signals.h) during the write, leaves the previous file intact. The replaced file keeps
// its permission bits (and, where this process may give them, its owner and group). A failure
// names the path as given, with the reason of the step that failed.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "io/write_outcome.h"

namespace korvenix {

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents);

// The same with the text streamed into the temporary file as write produces it, so that a large
// export is never held in memory as a whole.
WriteOutcome WriteFileAtomically(const std::string& path,
                                 const std::function<void(std::ostream&)>& write);

}  // namespace korvenix
