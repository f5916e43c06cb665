/*
 * Creates a temporary file under a random name in an open folder, removes it on destruction unless
 * RenameOver has moved it onto its target, and sweeps away day-old leftovers of the same name
 * pattern.
 */
#include "temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>

#include "temporary_name.h"

namespace korvenix {
namespace {

constexpr std::time_t kOneDay = 24 * 60 * 60;

bool IsOldRegularFile(int folder, const char* name, std::time_t now) {
  struct stat status {};
  // AT_SYMLINK_NOFOLLOW judges a link as itself, so a link, even to an old file, is never removed.
  return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
         now - status.st_mtime > kOneDay;
}

}  // namespace

TemporaryFile::TemporaryFile(int folder, std::string_view targetName, int& error)
    : folder_(folder) {
  const std::string stem = TemporaryStem(targetName);
  std::random_device seed;
  // Two random_device draws are joined into the 64-bit seed.
  std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = TemporaryName(stem, random());
    // O_EXCL makes creation fail on an existing name instead of opening it; only EEXIST tries
    // another name, up to 100 times.
    file_ = UniqueFd(::openat(folder_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    present_ = file_.valid();
    if (present_) return;
    error = errno;
    if (error != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  file_.Close();
  // present_ is false after a rename or a failed creation, so neither the target nor an existing
  // file of that name is unlinked.
  if (present_) ::unlinkat(folder_, name_.c_str(), 0);
}

int TemporaryFile::Sync() {
  return ::fsync(file_.get()) == 0 ? 0 : errno;
}

int TemporaryFile::RenameOver(const std::string& targetName) {
  if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0) return errno;
  present_ = false;
  return 0;
}

void RemoveOldTemporaries(int folder, std::string_view targetName) {
  // The listing gets a descriptor of its own, which closedir() closes.
  UniqueFd listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* listing = listed.valid() ? ::fdopendir(listed.get()) : nullptr;
  if (listing == nullptr) return;
  listed.Release();
  const std::string stem = TemporaryStem(targetName);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTemporaryName(entry->d_name, stem) && IsOldRegularFile(folder, entry->d_name, now)) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

}  // namespace korvenix
