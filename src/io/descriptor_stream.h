#pragma once
// Streaming a builder's text into an open file descriptor through one 64 KiB buffer: a large
// export goes out in few write(2) calls, and a stop signal is noticed between them.

#include <functional>
#include <ostream>

namespace korvenix {

struct StreamResult {
  int error = 0;             // errno of the write that failed
  bool interrupted = false;  // a stop signal arrived; what was not yet written never will be
  bool ok() const { return error == 0 && !interrupted; }
};

// Runs write with a stream onto fd and writes out the rest of the buffer at the end. After the
// first failure the stream goes bad, so that the builder's further output is dropped unwritten.
StreamResult StreamInto(int fd, const std::function<void(std::ostream&)>& write);

}  // namespace korvenix
