#pragma once
// What the bad-input and failing-disk tests share: a scratch folder, whole-file reading and
// writing, running korvenix-decode, and knowing whether permission bits bind this process.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace korvenix::testing {

namespace fs = std::filesystem;

// A fresh folder for one test row, removed afterwards (made writable first, so that a row that
// took the write bits away does not leave it behind).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() /
            ("korvenix-reliability-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // The names of the folder's entries: a leftover temporary file would show here.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  fs::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, std::string_view contents) {
  std::ofstream(path, std::ios::binary)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// Bytes of a fixed pseudo-random sequence (the engine's output is the same everywhere).
inline std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Root reads and writes whatever the permission bits say; rows that rely on them cannot work.
inline bool PermissionBitsBind() {
  return ::geteuid() != 0;
}

// Quotes a word for /bin/sh.
inline std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct ProgramRun {
  int exitCode = -1;
  std::string err;
};

// Runs korvenix-decode with the arguments; shellPrefix runs first in the same shell (ulimit...).
inline ProgramRun RunDecoder(const std::vector<std::string>& arguments, const fs::path& scratch,
                             const std::string& shellPrefix = {}) {
  const std::string errPath =
      (scratch.parent_path() / (scratch.filename().string() + ".err")).string();
  std::string command = shellPrefix + " exec " + ShellWord(KORVENIX_DECODE_PROGRAM);
  for (const std::string& argument : arguments) command += " " + ShellWord(argument);
  command += " </dev/null >/dev/null 2>" + ShellWord(errPath);
  const int status = std::system(("/bin/sh -c " + ShellWord(command)).c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = ReadWholeFile(errPath);
  std::error_code ignored;
  fs::remove(errPath, ignored);
  return run;
}

}  // namespace korvenix::testing
