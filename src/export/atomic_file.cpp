/*
 * Writes a file by creating a new temporary file beside the target, writing and closing it,
 * copying the target's permission bits to it and renaming it over the target. Each failing step
 * removes the temporary file and returns a WriteOutcome whose text is the path followed by the
 * errno or filesystem message.
 */
#include "export/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace korvenix {
namespace {

namespace fs = std::filesystem;

WriteOutcome Failure(const std::string& path, const std::string& reason) {
  // A default WriteOutcome means success; failures carry ok false and "<path>: <reason>".
  return WriteOutcome{false, path + ": " + reason};
}

std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

// Creates a temporary file beside the target that no one else uses: exclusive creation under a
// random name, tried again on the rare collision.
std::FILE* CreateTemporary(const std::string& target, std::string& temporaryPath, int& error) {
  const fs::path targetPath(target);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    // Sixteen hex digits of a random 64-bit number: for "out.csv" the name is ".out.csv.<16 hex
    // digits>.tmp" in the same folder.
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
    fs::path candidate = targetPath;
    candidate.replace_filename("." + targetPath.filename().string() + suffix + ".tmp");
    temporaryPath = candidate.string();
    errno = 0;
    // Mode "x" fails if the file already exists, so an existing file is never opened or truncated.
    if (std::FILE* file = std::fopen(temporaryPath.c_str(), "wbx")) return file;
    error = errno;
    // Only a name collision is tried again; any other error ends at once, and after 100 collisions
    // the result is null with error EEXIST.
    if (error != EEXIST) return nullptr;
  }
  return nullptr;
}

// The replaced file keeps its permission bits; a new file gets the usual ones for new files.
void KeepPermissions(const std::string& target, const std::string& temporaryPath) {
  std::error_code ignored;
  const fs::file_status status = fs::status(target, ignored);
  if (!ignored && fs::is_regular_file(status)) {
    fs::permissions(temporaryPath, status.permissions(), ignored);
  }
}

}  // namespace

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents) {
  if (path.empty()) return Failure(path, "no file name");
  std::string temporaryPath;
  int error = 0;
  std::FILE* file = CreateTemporary(path, temporaryPath, error);
  if (file == nullptr) return Failure(path, ErrnoText(error));

  errno = 0;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  // errno is cleared before the write and each later step records it only if the earlier ones
  // succeeded, so the reported error is the first failing step's; a failure without errno falls
  // back to "write failed".
  error = errno;
  const bool flushed = written && std::fflush(file) == 0;
  if (written && !flushed) error = errno;
  const bool closed = std::fclose(file) == 0;
  if (flushed && !closed) error = errno;
  if (!written || !flushed || !closed) {
    std::remove(temporaryPath.c_str());
    return Failure(path, error != 0 ? ErrnoText(error) : "write failed");
  }

  // Done before the rename, so the target never appears under its name with other permission bits.
  KeepPermissions(path, temporaryPath);
  std::error_code renameError;
  fs::rename(temporaryPath, path, renameError);
  if (renameError) {
    std::remove(temporaryPath.c_str());
    return Failure(path, renameError.message());
  }
  return {};
}

}  // namespace korvenix
