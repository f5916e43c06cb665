#pragma once
// The satellites' frames of captures and server logs as received copies, for the station
// archive: each frame's AX.25 bytes, the reception time that applies to it, and its place in its
// input. The readers take the frames that the decoding readers hand to the decoder: a capture's
// data frames from the satellites' callsign (without the KISS command byte), and a log's lines
// whose frame begins with the satellites' header (KISS escapes undone in both).
//
// A capture's time stamps set the reception time of the frames after them, also across the
// captures of one load, as the decoding reader keeps it; a log line carries its own.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/kiss_deframer.h"
#include "capture/line_splitter.h"

namespace korvenix {

// Frames longer than this are not archived (and counted): no satellite frame comes near it.
inline constexpr std::size_t kLongestArchivedFrame = std::size_t{64} << 10;

struct FrameCopy {
  std::span<const std::uint8_t> frame;  // AX.25 bytes, valid during the call
  std::string_view timeText;            // the reception time as received, at most 19 characters
  std::uint64_t place = 0;              // byte offset of the frame in a capture, line of a log
};

using FrameCopyHandler = std::function<void(const FrameCopy&)>;

struct CopyTallies {
  std::uint64_t framesRead = 0;  // KISS frames (time stamps included) or log lines
  std::uint64_t copies = 0;      // handed over
  std::uint64_t tooLong = 0;     // satellite frames longer than kLongestArchivedFrame
};

class KissCopyReader {
 public:
  // timeText: the reception time the load's time stamps set; it outlives the reader.
  KissCopyReader(std::string& timeText, FrameCopyHandler onCopy);

  void Feed(std::span<const std::uint8_t> bytes);
  void Finish();
  const CopyTallies& Tallies() const { return tallies_; }

 private:
  void Take(const KissFrame& frame);

  std::string& timeText_;
  FrameCopyHandler onCopy_;
  KissDeframer deframer_;
  CopyTallies tallies_;
};

class LogCopyReader {
 public:
  explicit LogCopyReader(FrameCopyHandler onCopy);

  void Feed(std::span<const std::uint8_t> bytes);
  void Finish() { lines_.Finish(); }
  const CopyTallies& Tallies() const { return tallies_; }

 private:
  void Take(std::string_view line);

  FrameCopyHandler onCopy_;
  LineSplitter lines_;
  const std::string header_;
  std::string unescaped_;
  std::vector<std::uint8_t> octets_;
  CopyTallies tallies_;
};

// A server-log line that reads back as the copy: the time text (19 characters, padded with
// blanks), a blank, and the frame as upper-case hex pairs with C0 and DB escaped, and LF.
void AppendLogLine(std::string& out, std::string_view timeText,
                   std::span<const std::uint8_t> frame);

}  // namespace korvenix
