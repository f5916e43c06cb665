#pragma once
// What the targets that write files share: a folder of their own under the system's temporary
// folder, made once per process and removed at its end, and a snapshot of everything under a
// folder, to tell what a step touched.
//
// scripts/fuzz.sh points TMPDIR at a memory file system where there is one: the atomic writer
// puts every file on the disk, which costs nothing there.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_support.h"

namespace korvenix::fuzzing {

namespace fs = std::filesystem;

class ProcessFolder {
 public:
  explicit ProcessFolder(std::string_view purpose) {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("korvenix-fuzz-" + std::string(purpose) + "-" +
                                         std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~ProcessFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Removes everything inside folder, which stays.
inline void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// Unbuffered: a snapshot reads many small files, and a stream's buffer would cost more than them.
inline std::string ReadWholeFile(const fs::path& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  std::setvbuf(file, nullptr, _IONBF, 0);
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
    text.append(buffer, got);
  std::fclose(file);
  return text;
}

inline void WriteWholeFile(const fs::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  Require(out.good(), "the harness writes its own files");
}

// Every entry under folder by its path relative to it: "file:" and the contents of a regular
// file, "link:" and the text of a symbolic link (never followed), "folder" for a folder.
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot SnapshotOf(const fs::path& folder) {
  FolderSnapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink()) {
      snapshot[name] = "link:" + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      snapshot[name] = "folder";
    } else {
      snapshot[name] = "file:" + ReadWholeFile(entry.path());
    }
  }
  return snapshot;
}

// Whether a name has the form of the atomic writer's temporary files: ".NAME.<16 hex>.tmp".
inline bool IsTemporaryFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".tmp";
  constexpr std::size_t kDigits = 16;
  if (!name.starts_with('.') || !name.ends_with(kExtension)) return false;
  if (name.size() < 1 + 1 + kDigits + kExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kExtension.size() - kDigits - 1);
  if (tail[0] != '.') return false;
  for (const char c : tail.substr(1, kDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

inline bool HoldsTemporaryFile(const FolderSnapshot& snapshot) {
  for (const auto& [name, what] : snapshot) {
    if (IsTemporaryFileName(fs::path(name).filename().string())) return true;
  }
  return false;
}

}  // namespace korvenix::fuzzing
