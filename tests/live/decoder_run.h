#pragma once
// korvenix-decode as a user runs it, for the live tests: the built program in a child process,
// in a folder of the test's, its messages in a log there.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/bounded_wait.h"
#include "live/child_process.h"

namespace korvenix::live {

class DecoderRun {
 public:
  // Starts korvenix-decode with the arguments in folder.
  DecoderRun(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

  // Its standard output and standard error so far.
  std::string Log() const;
  // Waits until the log holds text count times; false when it does not in time.
  bool WaitForLog(std::string_view text, std::size_t count, Milliseconds timeout) const;

  std::optional<int> WaitForExit(Milliseconds timeout) { return process_.WaitForExit(timeout); }
  pid_t Pid() const { return process_.Pid(); }

 private:
  std::filesystem::path logPath_;
  ChildProcess process_;
};

// How often text occurs in log.
std::size_t CountOf(std::string_view log, std::string_view text);

// The largest resident set, in KiB, that any child reaped by this process so far had at its
// peak, counting the pages it shared with this process until its exec. Each test runs in a
// process of its own under CTest, so its children are its own.
long PeakResidentKibOfReapedChildren();
long PeakResidentKibOfThisProcess();

}  // namespace korvenix::live
