#include "live/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "live/system_error.h"
#include "live/unique_fd.h"

namespace korvenix::live {
namespace {

UniqueFd OpenOrThrow(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw SystemError("cannot open " + path.string());
  return UniqueFd(fd);
}

// The read end and the write end; neither survives an exec.
std::pair<UniqueFd, UniqueFd> PipeOrThrow() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw SystemError("cannot make a pipe");
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A test process ignores SIGPIPE so that writing to a child that has gone fails instead of
// ending the tests; the child gets the default back, as it would have from a shell.
void SetSigpipe(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigaction(SIGPIPE, &action, nullptr);
}

struct ChildFds {
  int input;
  int log;
  int execError;  // written to when exec fails; closed by a successful exec
};

// Runs in the child between fork and exec, so it keeps to async-signal-safe calls.
[[noreturn]] void ExecChild(const ChildFds& fds, const char* program, char* const* argv,
                            const char* folder, pid_t parent) {
  // Killed with the test process, however that one ends, so that no child is left behind.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == parent) {
    SetSigpipe(SIG_DFL);
    if (::dup2(fds.input, 0) >= 0 && ::dup2(fds.log, 1) >= 0 && ::dup2(fds.log, 2) >= 0 &&
        ::chdir(folder) == 0) {
      ::execv(program, argv);
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(fds.execError, &error, sizeof error);
  }
  ::_exit(127);
}

// The errno of a failed exec, or 0 once a successful exec has closed the pipe.
int ReadExecError(int fd) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? error : 0;
}

}  // namespace

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

ChildProcess::ChildProcess(const ChildOptions& options) {
  const std::string& name = options.arguments.at(0);
  const auto program = FindProgram(name);
  if (!program) throw std::runtime_error(name + " is not installed (not found in PATH)");
  std::vector<char*> argv;
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  SetSigpipe(SIG_IGN);
  const UniqueFd log = OpenOrThrow(options.logPath, O_WRONLY | O_CREAT | O_TRUNC);
  auto [input, stdinWriter] =
      options.pipeStdin ? PipeOrThrow() : std::pair(OpenOrThrow("/dev/null", O_RDONLY), UniqueFd());
  auto [execErrorReader, execErrorWriter] = PipeOrThrow();
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw SystemError("cannot fork to run " + name);
  if (pid_ == 0) {
    ExecChild({input.get(), log.get(), execErrorWriter.get()}, program->c_str(), argv.data(),
              options.workFolder.c_str(), parent);
  }
  stdin_ = std::move(stdinWriter);
  execErrorWriter = UniqueFd();
  if (const int error = ReadExecError(execErrorReader.get()); error != 0) {
    Stop();
    throw std::runtime_error("cannot run " + program->string() + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  Stop();
}

void ChildProcess::WriteStdin(std::span<const std::uint8_t> bytes) {
  if (stdin_.get() < 0) throw std::runtime_error("the child's standard input is closed");
  while (!bytes.empty()) {
    const ssize_t written = ::write(stdin_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw SystemError("cannot write to the child's standard input");
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void ChildProcess::CloseStdin() {
  stdin_ = UniqueFd();
}

std::optional<int> ChildProcess::ExitCode() {
  int status = 0;
  if (!exitCode_ && ::waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = ExitCodeOf(status);
  return exitCode_;
}

std::optional<int> ChildProcess::WaitForExit(Milliseconds timeout) {
  WaitUntil(timeout, [this] { return ExitCode().has_value(); });
  return exitCode_;
}

void ChildProcess::Stop(Milliseconds grace) {
  CloseStdin();
  if (ExitCode()) return;
  ::kill(pid_, SIGTERM);
  if (WaitForExit(grace)) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exitCode_ = ExitCodeOf(status);
}

}  // namespace korvenix::live
