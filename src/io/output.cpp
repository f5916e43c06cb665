/*
 * Sends "-" to standard output only when the caller allows it; every other path is replaced
 * atomically as a file.
 */
#include "io/output.h"

#include "io/atomic_file.h"
#include "io/standard_output.h"

namespace korvenix {

WriteOutcome WriteOutput(const std::string& path, bool dashMeansStandardOutput,
                         const std::function<void(std::ostream&)>& write) {
  if (dashMeansStandardOutput && path == "-") return WriteToStandardOutput(write);
  return WriteFileAtomically(path, write);
}

}  // namespace korvenix
