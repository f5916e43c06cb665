/*
 * Reads files either in chunks handed to a callback or whole into a size-limited string. Named
 * files open through OpenForReading, which refuses directories and, when asked, anything but a
 * regular file, and Descriptor closes them on every return. A stop signal ends a wait in open and,
 * in chunked reading, is checked before each read.
 */
#include "io/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "errno_text.h"
#include "io/stop_signals.h"

namespace korvenix {
namespace {

ReadOutcome Failure(std::string reason) {
  return ReadOutcome{false, std::move(reason)};
}

// Closes the descriptor when the read ends, however it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Small files are always opened regular-only, so a FIFO or device is refused.
InputOptions RegularFileOnly() {
  InputOptions options;
  options.regularFileOnly = true;
  return options;
}

ReadOutcome Interrupted() {
  ReadOutcome outcome = Failure("interrupted");
  outcome.interrupted = true;
  return outcome;
}

ReadOutcome ReadDescriptorInChunks(int fd, const ChunkHandler& onChunk) {
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kReadChunkBytes);
  for (;;) {
    if (StopSignalReceived() != 0) return Interrupted();
    const ssize_t got = ::read(fd, buffer.get(), kReadChunkBytes);
    // End of file is success.
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure(ErrnoText(errno));
    }
    // The buffer is reused for the next read, so the span is valid only during the call.
    onChunk(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(got)));
  }
}

// O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer; reads on a regular
// file never block, and a FIFO is refused before it is read.
int OpenForReading(const std::string& path, const InputOptions& options, std::string& error,
                   bool* missing = nullptr) {
  const int flags = O_RDONLY | O_CLOEXEC | (options.regularFileOnly ? O_NONBLOCK : 0);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags);  // a FIFO waits here for a writer, or for a stop signal
  } while (fd < 0 && errno == EINTR && StopSignalReceived() == 0);
  if (fd < 0) {
    const int code = errno;
    // ENOENT is reported apart, so a caller of ReadSmallRegularFile can tell a missing file from
    // one it cannot read.
    if (missing != nullptr) *missing = code == ENOENT;
    error = ErrnoText(code);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = ErrnoText(errno);
  } else if (S_ISDIR(status.st_mode)) {
    error = ErrnoText(EISDIR);
  } else if (options.regularFileOnly && !S_ISREG(status.st_mode)) {
    error = "is not a regular file";
  } else {
    // The non-blocking flag served only the open and is taken off again.
    if (options.regularFileOnly) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

ReadOutcome ReadFileInChunks(const std::string& path, const InputOptions& options,
                             const ChunkHandler& onChunk) {
  if (options.dashMeansStandardInput && path == "-") return ReadStandardInputInChunks(onChunk);
  std::string error;
  const Descriptor file(OpenForReading(path, options, error));
  // A failed open after a stop signal reports the interruption rather than the errno of the
  // cut-off open.
  if (file.get() < 0) return StopSignalReceived() != 0 ? Interrupted() : Failure(std::move(error));
  return ReadDescriptorInChunks(file.get(), onChunk);
}

ReadOutcome ReadStandardInputInChunks(const ChunkHandler& onChunk) {
  return ReadDescriptorInChunks(STDIN_FILENO, onChunk);
}

ReadOutcome ReadSmallRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  text.clear();
  std::string error;
  bool missing = false;
  const Descriptor file(OpenForReading(path, RegularFileOnly(), error, &missing));
  if (file.get() < 0) {
    ReadOutcome failure = Failure(std::move(error));
    failure.missing = missing;
    return failure;
  }
  const auto tooLarge = [&] {
    // Any partial text is dropped, so text is empty on every failure.
    text.clear();
    return Failure("is larger than " + std::to_string(maxBytes) + " bytes");
  };
  struct stat status {};
  // A size above the limit fails before anything is read; if fstat fails, the read below still
  // enforces the limit.
  if (::fstat(file.get(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    return tooLarge();
  }
  // One byte more than allowed tells a file that grew since the check.
  text.resize(maxBytes + 1);
  std::size_t used = 0;
  while (used < text.size()) {
    const ssize_t got = ::read(file.get(), text.data() + used, text.size() - used);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      text.clear();
      return Failure(ErrnoText(errno));
    }
    used += static_cast<std::size_t>(got);
  }
  // For maxBytes 10 the buffer is 11 bytes; 11 read means too large, 10 or fewer are kept.
  if (used > maxBytes) return tooLarge();
  text.resize(used);
  return {};
}

}  // namespace korvenix
