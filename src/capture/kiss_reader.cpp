#include "capture/kiss_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "capture/ax25_address.h"
#include "capture/dump_growth.h"
#include "io/file_bytes.h"
#include "capture/hex_digits.h"
#include "capture/kiss_deframer.h"
#include "capture/load_tally.h"
#include "capture/utc_time.h"
#include "decoding/packet_decoder.h"

namespace korvenix {
namespace {

// Unescaped frame layout (1-based positions, as in the frame buffer):
//   1        KISS command: 9 time stamp, anything else data
//   2..      time stamp: reception time as text, or 8 bytes of milliseconds since 1970 (UTC)
//   9..14    data: AX.25 source callsign octets (destination 2..8 and SSIDs are not examined)
constexpr std::uint8_t kTimeStampCommand = 9;
constexpr std::size_t kTimeTextLength = 19;
constexpr std::size_t kBinaryStampOctets = 8;
constexpr int kSourceCallsignPosition = 9;
constexpr std::size_t kShortestDataFrame = 14;  // up to the last source callsign octet

// Binary stamps outside [1990-01-01, 2100-01-01) UTC are taken as text: eight text characters
// always read as a time far beyond 2100, and a real reception time lies well within.
constexpr std::uint64_t kEarliestStampMs = 631'152'000'000;
constexpr std::uint64_t kLatestStampMs = 4'102'444'800'000;

std::optional<std::string> BinaryStampText(std::span<const std::uint8_t> stamp) {
  if (stamp.size() != kBinaryStampOctets) return std::nullopt;
  std::uint64_t milliseconds = 0;
  for (const std::uint8_t byte : stamp) milliseconds = milliseconds << 8 | byte;
  if (milliseconds < kEarliestStampMs || milliseconds >= kLatestStampMs) return std::nullopt;
  const auto seconds = static_cast<std::int64_t>(milliseconds / 1000);
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

void SetTimeFromStamp(std::string& frameTime, std::span<const std::uint8_t> stamp) {
  if (auto binary = BinaryStampText(stamp)) {
    frameTime = std::move(*binary);
    return;
  }
  // Each byte is one character; bytes above 127 are kept as they are (read as Latin-1).
  const std::size_t length = std::min(stamp.size(), kTimeTextLength);
  frameTime.assign(reinterpret_cast<const char*>(stamp.data()), length);
}

bool IsSatelliteSource(std::span<const std::uint8_t> frame) {
  const auto octets = frame.subspan(kSourceCallsignPosition - 1).first<kCallsignOctets>();
  return DecodeCallsign(octets) == kSatelliteCallsign;
}

// Everything one frame does to the state, with the unescape buffer kept across frames.
class FrameProcessor {
 public:
  FrameProcessor(ProgramState& state, LoadResult& result) : state_(state), result_(result) {}

  void operator()(std::span<const std::uint8_t> escaped) {
    UnescapeKissFrame(escaped, frame_);
    if (frame_.empty()) return;
    ++result_.framesRead;
    constexpr auto kMaxLength = static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
    // A frame longer than any 16-bit length is far beyond the buffer anyway; its length saturates.
    state_.frameLength = static_cast<std::int16_t>(std::min(frame_.size(), kMaxLength));
    SetDumpLine(frame_);
    state_.frameBuffer.Store(1, frame_);

    const std::span<const std::uint8_t> bytes(frame_);
    if (bytes[0] == kTimeStampCommand) {
      SetTimeFromStamp(state_.frameTime, bytes.subspan(1));
    } else if (bytes.size() >= kShortestDataFrame && IsSatelliteSource(bytes)) {
      DecodeFrame(state_);
    }
  }

 private:
  // "XX " for every byte of the frame, also those beyond the buffer's 512 positions.
  void SetDumpLine(std::span<const std::uint8_t> bytes) {
    std::string& line = state_.dumpLine;
    line.resize(bytes.size() * 3);
    char* out = line.data();
    for (const std::uint8_t byte : bytes) {
      const auto& digits = detail::HexPairOf(byte);
      out[0] = digits[0];
      out[1] = digits[1];
      out[2] = ' ';
      out += 3;
    }
  }

  ProgramState& state_;
  LoadResult& result_;
  std::vector<std::uint8_t> frame_;
};

}  // namespace

std::string ByteToHex(std::uint8_t value) {
  const auto& digits = detail::HexPairOf(value);
  return std::string(digits.begin(), digits.end());
}

LoadResult LoadKissBytes(ProgramState& state, std::span<const std::uint8_t> bytes) {
  LoadResult result;
  const detail::LoadTally tally(state);

  // A decoded frame adds three characters per byte and a line end, and takes at least
  // kShortestDataFrame bytes and a FEND of the capture: 2 / 15 < 1 / 7 line-end characters a byte.
  detail::ReserveDumpGrowth(state.view.dump, 3 * bytes.size() + bytes.size() / 7);

  FrameProcessor process(state, result);
  KissDeframer deframer;
  deframer.Feed(bytes, process);
  deframer.Finish(process);

  tally.Finish(state, result);
  return result;
}

LoadResult LoadKissFile(ProgramState& state, const std::string& path) {
  std::string contents;
  std::string error;
  if (!ReadWholeFile(path, contents, error)) return UnreadableFile(std::move(error));
  return LoadKissBytes(
      state, std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
}

}  // namespace korvenix
