#pragma once
// Files are replaced, never half-written: the text goes to a temporary file in the target's
// folder, which is then renamed over the target. A failure leaves the previous file intact.

#include <string>
#include <string_view>

namespace korvenix {

struct WriteOutcome {
  bool ok = true;
  std::string error;  // "<path>: <reason>" when !ok
};

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents);

}  // namespace korvenix
