#include "io/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <streambuf>
#include <system_error>

namespace korvenix {
namespace {

namespace fs = std::filesystem;

WriteOutcome Failure(const std::string& path, const std::string& reason) {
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
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
    fs::path candidate = targetPath;
    candidate.replace_filename("." + targetPath.filename().string() + suffix + ".tmp");
    temporaryPath = candidate.string();
    errno = 0;
    if (std::FILE* file = std::fopen(temporaryPath.c_str(), "wbx")) return file;
    error = errno;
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

namespace {

// An output stream onto an open file, through the file's own buffer: a text of any size is
// written as it is produced and never held in memory as a whole. The first failed write keeps
// its errno for the message, and the stream goes bad so that the rest is skipped.
class FileStreamBuffer final : public std::streambuf {
 public:
  explicit FileStreamBuffer(std::FILE* file) : file_(file) {}
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (error_ != 0) return 0;
    errno = 0;
    const auto size = static_cast<std::size_t>(count);
    if (std::fwrite(text, 1, size, file_) != size) {
      error_ = errno != 0 ? errno : EIO;
      return 0;
    }
    return count;
  }

 private:
  std::FILE* file_;
  int error_ = 0;
};

}  // namespace

WriteOutcome WriteFileAtomically(const std::string& path,
                                 const std::function<void(std::ostream&)>& write) {
  if (path.empty()) return Failure(path, "no file name");
  std::string temporaryPath;
  int error = 0;
  std::FILE* file = CreateTemporary(path, temporaryPath, error);
  if (file == nullptr) return Failure(path, ErrnoText(error));
  std::setvbuf(file, nullptr, _IOFBF, std::size_t{1} << 16);

  FileStreamBuffer buffer(file);
  std::ostream out(&buffer);
  try {
    write(out);
  } catch (...) {  // no temporary file is left behind, whatever the builder throws
    std::fclose(file);
    std::remove(temporaryPath.c_str());
    throw;
  }
  const bool written = out.good() && buffer.error() == 0;
  error = buffer.error();
  errno = 0;
  const bool flushed = written && std::fflush(file) == 0;
  if (written && !flushed) error = errno;
  const bool closed = std::fclose(file) == 0;
  if (flushed && !closed) error = errno;
  if (!written || !flushed || !closed) {
    std::remove(temporaryPath.c_str());
    return Failure(path, error != 0 ? ErrnoText(error) : "write failed");
  }

  KeepPermissions(path, temporaryPath);
  std::error_code renameError;
  fs::rename(temporaryPath, path, renameError);
  if (renameError) {
    std::remove(temporaryPath.c_str());
    return Failure(path, renameError.message());
  }
  return {};
}

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents) {
  return WriteFileAtomically(path, [contents](std::ostream& out) {
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  });
}

}  // namespace korvenix
