/*
 * Formats and keeps hex dump lines. AppendDumpLine caps a frame at kDumpedFrameBytes, writes it in
 * capture or server-log wording and appends the count of omitted bytes. DumpLog keeps every line's
 * bytes in one shared vector, with an offset record per line. It rebuilds a line's text through
 * AppendDumpLine only when that line is read.
 */
#include "decoding/dump_log.h"

#include <algorithm>
#include <string_view>

namespace korvenix {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

void AppendCaptureBytes(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  // Resized once up front, then filled in place at three characters per byte, so 0x6E becomes "6E
  // ".
  out.resize(start + 3 * bytes.size());
  char* next = out.data() + start;
  for (const std::uint8_t byte : bytes) {
    next[0] = kHexDigits[byte >> 4];
    next[1] = kHexDigits[byte & 0x0F];
    next[2] = ' ';
    next += 3;
  }
}

void AppendServerLogBytes(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  // Two characters for "C0" plus three per byte: four bytes give 14 characters.
  out.resize(start + 2 + 3 * bytes.size());
  char* next = out.data() + start;
  *next++ = 'C';
  *next++ = '0';
  for (const std::uint8_t byte : bytes) {
    next[0] = ' ';
    next[1] = kHexDigits[byte >> 4];
    next[2] = kHexDigits[byte & 0x0F];
    next += 3;
  }
}

std::string MoreBytesText(std::uint64_t moreBytes) {
  return " " + std::string(kEllipsis) + " (" + std::to_string(moreBytes) + " more bytes)";
}

}  // namespace

void AppendDumpLine(std::string& out, DumpStyle style, std::span<const std::uint8_t> bytes,
                    std::uint64_t moreBytes) {
  const std::size_t shown = std::min(bytes.size(), kDumpedFrameBytes);
  // Bytes beyond the cap join the caller's count: 70000 bytes with moreBytes 0 show 65536 and
  // report 4464 more.
  moreBytes += bytes.size() - shown;
  bytes = bytes.first(shown);
  if (style == DumpStyle::kCaptureFrame) {
    AppendCaptureBytes(out, bytes);
  } else {
    AppendServerLogBytes(out, bytes);
  }
  if (moreBytes > 0) out += MoreBytesText(moreBytes);
}

// A larger keptBytes is clamped, so a kept line never holds more than AppendDumpLine would show.
DumpLog::DumpLog(std::size_t keptBytes) : keptBytes_(std::min(keptBytes, kDumpedFrameBytes)) {}

void DumpLog::Clear() {
  // Moved from empty vectors, not cleared: the memory of a large dump goes with it.
  bytes_ = std::vector<std::uint8_t>();
  lines_ = std::vector<LineBytes>();
}

void DumpLog::Add(DumpStyle style, std::span<const std::uint8_t> bytes, std::uint64_t moreBytes) {
  const std::size_t kept = std::min(bytes.size(), keptBytes_);
  moreBytes += bytes.size() - kept;
  // The offset is where this line's bytes start in bytes_. The size fits 32 bits because kept is
  // at most 65536.
  lines_.push_back({bytes_.size(), static_cast<std::uint32_t>(kept), style, moreBytes});
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
}

void DumpLog::AppendLine(std::size_t i, std::string& out) const {
  const LineBytes& line = lines_[i];
  AppendDumpLine(out, line.style, std::span(bytes_.data() + line.offset, line.size),
                 line.moreBytes);
}

std::string DumpLog::Line(std::size_t i) const {
  std::string text;
  AppendLine(i, text);
  return text;
}

// Capacities rather than sizes, so memory reserved by vector growth is counted too.
std::size_t DumpLog::HeldBytes() const {
  return bytes_.capacity() + lines_.capacity() * sizeof(LineBytes);
}

std::size_t DumpLog::LineLength(std::size_t i) const {
  const LineBytes& line = lines_[i];
  std::size_t length = 3 * std::size_t{line.size};
  if (line.style == DumpStyle::kServerLogLine) length += 2;
  // The UTF-8 ellipsis is three bytes but one character: with 5 more bytes the suffix is 19 bytes
  // and counts as 17 characters.
  if (line.moreBytes > 0) length += MoreBytesText(line.moreBytes).size() - kEllipsis.size() + 1;
  return length;
}

}  // namespace korvenix
