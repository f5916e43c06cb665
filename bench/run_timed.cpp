// Runs one command and appends what it cost to a file, one line:
//
//   wall_ms cpu_ms max_rss_kib write_calls
//
// cpu is the user + system time of the command; write_calls counts its write system calls (write,
// writev, pwrite and the like, to files, pipes and terminals alike), read from /proc/PID/io
// after it has ended and before it is reaped, so that the writes of its exit count too.
//
//   korvenix-run-timed RESULTS COMMAND [ARG...]
//
// The command's standard output goes to /dev/null; its standard error stays. Exit status: the
// command's, or 127 when it could not be started. Used by bench/whole_process.sh in place of
// /usr/bin/time, whose figures have only 10 ms resolution.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The syscw line of /proc/PID/io; -1 when it cannot be read.
long WriteCalls(pid_t process) {
  const std::string path = "/proc/" + std::to_string(process) + "/io";
  std::FILE* io = std::fopen(path.c_str(), "r");
  if (io == nullptr) return -1;
  long calls = -1;
  char line[128];
  while (std::fgets(line, sizeof line, io) != nullptr) {
    if (std::sscanf(line, "syscw: %ld", &calls) == 1) break;
  }
  std::fclose(io);
  return calls;
}

double Milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: korvenix-run-timed RESULTS COMMAND [ARG...]\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 127;
  }
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    ::_exit(127);
  }
  // Ended but not reaped: its /proc entry still holds the I/O counts.
  siginfo_t ended{};
  if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
    std::perror("waitid");
    return 127;
  }
  const auto end = std::chrono::steady_clock::now();
  const long writeCalls = WriteCalls(child);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 127;
  }

  const double wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  const double cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  std::FILE* results = std::fopen(argv[1], "a");
  if (results == nullptr) {
    std::perror(argv[1]);
    return 127;
  }
  std::fprintf(results, "%.3f %.3f %ld %ld\n", wallMs, cpuMs, usage.ru_maxrss, writeCalls);
  std::fclose(results);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
