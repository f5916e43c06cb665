#pragma once
// An output the user names: a file, replaced atomically, or, where the caller allows it, "-" for
// the program's standard output.

#include <functional>
#include <ostream>
#include <string>

#include "io/write_outcome.h"

namespace korvenix {

WriteOutcome WriteOutput(const std::string& path, bool dashMeansStandardOutput,
                         const std::function<void(std::ostream&)>& write);

}  // namespace korvenix
