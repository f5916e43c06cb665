#pragma once
// An error number as the system words it ("No space left on device"); 0, which a failed call
// should never leave, reads as an input/output error.

#include <cerrno>
#include <string>
#include <system_error>

namespace korvenix {

inline std::string ErrnoText(int code) {
  return std::generic_category().message(code != 0 ? code : EIO);
}

}  // namespace korvenix
