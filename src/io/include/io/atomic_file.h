#pragma once
// Files are replaced, never half-written: the text goes to a temporary file in the target's
// folder, which is put on the disk and then renamed over the target. A failure, or a stop signal
// (io/stop_signals.h) during the write, leaves the previous file intact.
//
// What the path names decides the way:
// - a regular file, or nothing yet: replaced (created) as above, keeping the permission bits
//   (and, where this process may give them, the owner and group) of the file it replaces; one
//   the user may not write fails with "Permission denied" and stays untouched;
// - a symbolic link, or a chain of them: the file at its end is replaced there and the links stay
//   links; a dangling link stays and the new file is made where it points;
// - a regular file with other hard links: the text is made whole and put on the disk in a
//   temporary file as above, then copied over the file in its place, so that all its names see
//   it; only a crash during that copy leaves the file partly rewritten (the temporary file then
//   still holds the whole text);
// - a device (/dev/null), a FIFO, a link of /proc (/dev/stdout) or a file of /proc or /sys:
//   written in place, never replaced by a regular file.
// A failure names the path as given, with the reason of the step that failed.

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
