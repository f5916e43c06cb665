// Measures how long the window program takes from its start to its first painted frame:
//
//   korvenix-first-paint RESULTS COMMAND [ARG...]
//
// The command runs with KORVENIX_EXIT_AFTER_FIRST_PAINT=1, which makes the window write the line
//
//   first-paint-ns N        N: the steady clock (CLOCK_MONOTONIC) in nanoseconds
//
// to its standard output once its first frame is painted, and quit. The clock is read here just
// before the fork, so the figure covers starting the process, loading its libraries, connecting to
// the display, building the window and painting it. One line is appended to RESULTS:
//
//   first_paint_ms exit_ms
//
// Exit status 0; 3 when the command ends or 20 s pass without that line, or it does not quit
// within 20 s after it (the command is then killed); 127 when it cannot be started.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 20000;

// The N of the first "first-paint-ns N" line the child writes; nothing when it ends or falls
// silent first.
std::optional<long long> ReadFirstPaint(int pipe) {
  std::string text;
  char chunk[256];
  for (;;) {
    pollfd waiting{pipe, POLLIN, 0};
    if (::poll(&waiting, 1, kTimeoutMs) <= 0) return std::nullopt;
    const ssize_t got = ::read(pipe, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    text.append(chunk, static_cast<std::size_t>(got));
    const std::size_t at = text.find("first-paint-ns ");
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      return std::atoll(text.c_str() + at + 15);
    }
  }
}

// Waits for the child to end, at most kTimeoutMs; false when it has not.
bool Ended(pid_t child) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) return false;
    ::usleep(1000);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: korvenix-first-paint RESULTS COMMAND [ARG...]\n", stderr);
    return 2;
  }
  int output[2];
  if (::pipe(output) != 0) {
    std::perror("pipe");
    return 127;
  }
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 127;
  }
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    ::setenv("KORVENIX_EXIT_AFTER_FIRST_PAINT", "1", 1);
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    ::_exit(127);
  }
  ::close(output[1]);
  const std::optional<long long> paintedNs = ReadFirstPaint(output[0]);
  const bool ended = paintedNs && Ended(child);
  const Clock::time_point end = Clock::now();
  ::close(output[0]);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::fprintf(stderr, "korvenix-first-paint: %s reported no first paint or did not quit\n",
                 argv[2]);
    return 3;
  }

  const auto startNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  const double firstPaintMs = static_cast<double>(*paintedNs - startNs) / 1e6;
  const double exitMs = std::chrono::duration<double, std::milli>(end - start).count();
  std::FILE* results = std::fopen(argv[1], "a");
  if (results == nullptr) {
    std::perror(argv[1]);
    return 127;
  }
  std::fprintf(results, "%.3f %.3f\n", firstPaintMs, exitMs);
  std::fclose(results);
  return 0;
}
