#pragma once
// The exception for a failed system call: what was being done, then errno's text.

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace korvenix::live {

inline std::runtime_error SystemError(const std::string& what, int error = errno) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

}  // namespace korvenix::live
