// Runs one command and appends what it cost to a file, one line:
//
//   wall_ms cpu_ms max_rss_kib        (cpu = user + system time of the command)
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
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 127;
  }
  const auto end = std::chrono::steady_clock::now();

  const double wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  const double cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  std::FILE* results = std::fopen(argv[1], "a");
  if (results == nullptr) {
    std::perror(argv[1]);
    return 127;
  }
  std::fprintf(results, "%.3f %.3f %ld\n", wallMs, cpuMs, usage.ru_maxrss);
  std::fclose(results);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
