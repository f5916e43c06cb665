#pragma once
// The hex dump of every decoded frame, one line per stored packet, kept as the frames' bytes and
// turned into text only when a line is read: a capture's dump as text is three times its size.
//
// The two readers word a frame's line differently:
//
//   capture frame   "XX " for every byte of the unescaped KISS frame, command byte first
//                   ("00 88 6E ... 05 ")
//   server-log line "C0" (the opening FEND), then " XX" for every byte stored in the frame
//                   buffer ("C0 88 6E ... 05")
//
// A frame longer than kDumpedFrameBytes keeps its first kDumpedFrameBytes bytes; its line ends in
// " … (N more bytes)" (the ellipsis in UTF-8).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvenix {

inline constexpr std::size_t kDumpedFrameBytes = std::size_t{64} << 10;

enum class DumpStyle : std::uint8_t { kCaptureFrame, kServerLogLine };

// Appends the line of a frame, without a line end: its first bytes (at most kDumpedFrameBytes
// of them are shown) and the count of bytes beyond them.
void AppendDumpLine(std::string& out, DumpStyle style, std::span<const std::uint8_t> bytes,
                    std::uint64_t moreBytes);

// Where the readers hand the line of every stored packet.
class DumpSink {
 public:
  virtual ~DumpSink() = default;
  virtual void Add(DumpStyle style, std::span<const std::uint8_t> bytes,
                   std::uint64_t moreBytes) = 0;
};

// The dump kept in memory, for a view that shows its lines. A line keeps at most keptBytes of its
// frame (kDumpedFrameBytes by default) and the count of the bytes beyond them, so that the memory
// of a dump is bounded by its line count: at most keptBytes + sizeof(LineBytes) a line, twice
// that while a vector grows (HeldBytes).
class DumpLog final : public DumpSink {
 public:
  explicit DumpLog(std::size_t keptBytes = kDumpedFrameBytes);

  void Clear();

  // Adds the line of a frame: its first bytes (at most keptBytes are kept) and the count of bytes
  // beyond them.
  void Add(DumpStyle style, std::span<const std::uint8_t> bytes, std::uint64_t moreBytes) override;
  void Add(DumpStyle style, std::span<const std::uint8_t> bytes) { Add(style, bytes, 0); }

  std::size_t LineCount() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  std::size_t KeptBytes() const { return keptBytes_; }

  // Appends line i (0-based) without a line end.
  void AppendLine(std::size_t i, std::string& out) const;
  std::string Line(std::size_t i) const;

  // The length of line i in characters (the ellipsis counts as one).
  std::size_t LineLength(std::size_t i) const;
  // The bytes of line i's frame that its line leaves out.
  std::uint64_t MoreBytes(std::size_t i) const { return lines_[i].moreBytes; }

  // The memory the dump holds for its lines.
  std::size_t HeldBytes() const;

 private:
  struct LineBytes {
    std::uint64_t offset;
    std::uint32_t size;
    DumpStyle style;
    std::uint64_t moreBytes;
  };

  std::size_t keptBytes_;
  std::vector<std::uint8_t> bytes_;
  std::vector<LineBytes> lines_;
};

}  // namespace korvenix
