#pragma once
// What the io tests share: the names in a folder, texts of any size, and running a piece of a
// test in a child process of its own (a stop signal, once noted, stays for the process's life).

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace korvenix::testing {

// The names in a folder, hidden ones included: a leftover temporary file shows here.
inline std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Bytes of a fixed pseudo-random sequence, every byte value among them.
inline std::string RandomText(std::size_t size, std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& byte : text) byte = static_cast<char>(random() & 0xFF);
  return text;
}

// A memory device ("null" 1:3, "full" 1:7) for the writer to write to. As root, a node of its own
// in folder: should a faulty writer replace it with a regular file, the system's stays whole.
// Others may not replace anything in /dev and get the system's node.
inline std::string DeviceToWrite(const std::filesystem::path& folder, const std::string& name,
                                 unsigned int minor) {
  if (::geteuid() != 0) return "/dev/" + name;
  const std::string node = (folder / name).string();
  return ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0 ? node : "";
}

// Runs body in a forked child and returns the text that body returned; a child that ends
// otherwise (killed by a signal) adds how it ended.
inline std::string InChildProcess(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string report = body();
    const bool sent =
        ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string report;
  char chunk[4096];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
    report.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    report += " [child killed by signal " + std::to_string(WTERMSIG(status)) + "]";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) report += " [child failed to report]";
  return report;
}

}  // namespace korvenix::testing
