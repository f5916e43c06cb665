#pragma once
// KISS captures: a plain byte stream of frames, each FEND, escaped bytes, FEND.
//
//   FEND 0xC0   frame delimiter          FESC 0xDB   escape introducer
//   TFEND 0xDC  after FESC: data 0xC0    TFESC 0xDD  after FESC: data 0xDB
//
// Unescaped frame layout (1-based positions, as in the frame buffer):
//   1        KISS command: 9 time stamp, anything else data
//   2..      time stamp: reception time as text, or 8 bytes of milliseconds since 1970 (UTC)
//   9..14    data: AX.25 source callsign octets (destination 2..8 and SSIDs are not examined)
//
// A time-stamp frame carries the reception time of the data frames after it. Data frames whose
// source callsign is "D7IZE" go to the packet decoder. A frame's first 512 bytes go to the frame
// buffer; its dump line shows its first kDumpedFrameBytes bytes.

#include <cstdint>
#include <span>
#include <string>

#include "capture/kiss_deframer.h"
#include "capture/load_result.h"
#include "io/file_reader.h"

namespace korvenix {

inline constexpr std::uint8_t kTimeStampCommand = 9;

// Two upper-case hex digits: 5 -> "05", 171 -> "AB".
std::string ByteToHex(std::uint8_t value);

// The reception time a time-stamp frame gives (its bytes after the command byte): the binary
// form as "YYYY-MM-DD HH:MM:SS", anything else as text, its first kTimeTextCapacity bytes.
std::string TimeStampText(std::span<const std::uint8_t> stamp);

// Whether a frame is a data frame that the satellites sent (their source callsign), which the
// reader hands to the decoder.
bool IsSatelliteDataFrame(const KissFrame& frame);
// The same for an AX.25 frame (no command byte): whether its source callsign is the satellites'.
bool IsFromSatellite(std::span<const std::uint8_t> ax25);

// Reads one unescaped frame of a capture into the target and tallies it in result: a time stamp
// sets the reception time, a data frame from the satellites goes to the decoder.
void ReadKissFrame(DecodeTarget target, const KissFrame& frame, LoadResult& result);

// Reads a capture fed to it in pieces of any size; nothing of the target is reset (counts, dump
// and frame time carry on).
class KissCaptureReader {
 public:
  explicit KissCaptureReader(DecodeTarget target);

  void Feed(std::span<const std::uint8_t> bytes);
  // The end of the capture: a frame cut off by it is read too.
  void Finish();

  const LoadResult& Result() const { return result_; }

 private:
  DecodeTarget target_;
  KissDeframer deframer_;
  LoadResult result_;
};

// A whole capture from memory.
LoadResult ReadKissBytes(DecodeTarget target, std::span<const std::uint8_t> bytes);

// The file at path, streamed; a file that cannot be read yields readable == false and the reason
// (the frames read before a read error count).
LoadResult ReadKissFile(DecodeTarget target, const std::string& path,
                        const InputOptions& options = {});

}  // namespace korvenix
