#include "temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "temporary_name.h"

namespace korvenix {

TemporaryFile::TemporaryFile(int folder, std::string_view targetName, int& error)
    : folder_(folder) {
  const std::string stem = TemporaryStem(targetName);
  std::random_device seed;
  std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = TemporaryName(stem, random());
    file_ =
        UniqueFd(::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    present_ = file_.valid();
    if (present_) return;
    error = errno;
    if (error != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  file_.Close();
  if (present_) ::unlinkat(folder_, name_.c_str(), 0);
}

int TemporaryFile::SyncAndClose() {
  const int syncError = ::fsync(file_.get()) == 0 ? 0 : errno;
  const int closeError = file_.Close();
  return syncError != 0 ? syncError : closeError;
}

int TemporaryFile::RenameOver(const std::string& targetName) {
  if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0) return errno;
  present_ = false;
  return 0;
}

}  // namespace korvenix
