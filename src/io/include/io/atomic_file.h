#pragma once
// Files are replaced, never half-written: the text goes to a temporary file in the target's
// folder, which is then renamed over the target. A failure leaves the previous file intact.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace korvenix {

struct WriteOutcome {
  bool ok = true;
  std::string error;  // "<path>: <reason>" when !ok
};

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents);

// The same with the text streamed into the temporary file as write produces it, so that a large
// export is never held in memory as a whole.
WriteOutcome WriteFileAtomically(const std::string& path,
                                 const std::function<void(std::ostream&)>& write);

}  // namespace korvenix
