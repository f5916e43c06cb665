#pragma once
// A program run by the tests (Dire Wolf, gen_packets) as a child process: started with fork and
// exec, its output in a log file, stopped and reaped by its owner at the latest.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "live/bounded_wait.h"
#include "live/unique_fd.h"

namespace korvenix::live {

struct ChildOptions {
  std::vector<std::string> arguments;  // the program's name (looked up in PATH) first
  std::filesystem::path workFolder;    // its current folder
  std::filesystem::path logPath;       // standard output and standard error
  bool pipeStdin = false;              // else standard input reads /dev/null
};

// The program's full path from PATH, or nothing when no executable file of that name is there.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be found or executed.
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();  // Stop()
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Writes all bytes to the child's standard input; throws when it has closed it.
  void WriteStdin(std::span<const std::uint8_t> bytes);
  void CloseStdin();

  // The exit code (128 + the signal's number after a signal), or nothing while it runs.
  std::optional<int> ExitCode();
  std::optional<int> WaitForExit(Milliseconds timeout);

  // SIGTERM, then SIGKILL when it has not ended within the grace time; reaps it either way.
  void Stop(Milliseconds grace = Milliseconds(2000));

 private:
  pid_t pid_ = -1;
  UniqueFd stdin_;
  std::optional<int> exitCode_;
};

}  // namespace korvenix::live
