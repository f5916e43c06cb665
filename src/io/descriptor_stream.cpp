#include "descriptor_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <streambuf>

#include "io/stop_signals.h"

namespace korvenix {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// Writes all the bytes: a write cut short (a pipe, a signal) is resumed, unless the signal was a
// stop request.
StreamResult WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (StopSignalReceived() != 0) return {0, true};
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return {errno, false};
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return {};
}

// The stream's buffer: filled by the builder, written out with one write(2) whenever it is full.
class DescriptorStreamBuffer final : public std::streambuf {
 public:
  explicit DescriptorStreamBuffer(int fd)
      : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    setp(buffer_.get(), buffer_.get() + kBufferSize);
  }

  // Writes out what the buffer holds; false once anything failed or a stop signal arrived.
  bool Flush() {
    if (result_.ok()) result_ = WriteAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.get(), buffer_.get() + kBufferSize);
    return result_.ok();
  }
  const StreamResult& result() const { return result_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  int fd_;
  std::unique_ptr<char[]> buffer_;
  StreamResult result_;
};

}  // namespace

StreamResult StreamInto(int fd, const std::function<void(std::ostream&)>& write) {
  DescriptorStreamBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  buffer.Flush();
  return buffer.result();
}

}  // namespace korvenix
