/*
 * Turns captures and server logs into FrameCopy calls and writes frames back as log lines.
 * KissCopyReader runs bytes through a deframer, sets the shared time text from time-stamp frames,
 * and hands over satellite data frames without their command byte. LogCopyReader splits lines,
 * undoes the hex escapes after the time field, keeps lines that begin with the satellites' header
 * and turns them into octets. Both count frames or lines read, copies and frames too long.
 * AppendLogLine writes the format that LogCopyReader reads.
 */
#include "capture/frame_copies.h"

#include <algorithm>

#include "capture/hex_digits.h"
#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "decoding/record_store.h"

namespace korvenix {
namespace {

constexpr std::size_t kLogTimeCharacters = 19;
// The time field's 19 characters and one blank come first, so the hex begins at 20.
constexpr std::size_t kLogHexStart = 20;
// A line that holds the longest archived frame, every byte of it escaped, and one byte more to
// tell that it is longer.
constexpr std::size_t kKeptLogCharacters = kLogHexStart + 4 * (kLongestArchivedFrame + 1);

void AppendHexPair(std::string& out, std::uint8_t byte) {
  const auto& pair = detail::HexPairOf(byte);
  out.append(pair.data(), pair.size());
}

}  // namespace

KissCopyReader::KissCopyReader(std::string& timeText, FrameCopyHandler onCopy)
    : timeText_(timeText), onCopy_(std::move(onCopy)), deframer_(1 + kLongestArchivedFrame) {}

void KissCopyReader::Feed(std::span<const std::uint8_t> bytes) {
  deframer_.Feed(bytes, [this](const KissFrame& frame) { Take(frame); });
}

void KissCopyReader::Finish() {
  deframer_.Finish([this](const KissFrame& frame) { Take(frame); });
}

void KissCopyReader::Take(const KissFrame& frame) {
  ++tallies_.framesRead;
  if (frame.bytes[0] == kTimeStampCommand) {
    // The text lives in the caller's string, so frames of later captures of the same load take
    // this time until the next stamp.
    timeText_ = TimeStampText(frame.bytes.subspan(1));
    return;
  }
  if (!IsSatelliteDataFrame(frame)) return;
  // length counts the command byte, hence the minus one, and it includes bytes the deframer did
  // not keep, so a cut frame is caught here.
  if (frame.length - 1 > kLongestArchivedFrame) {
    ++tallies_.tooLong;
    return;
  }
  ++tallies_.copies;
  onCopy_(FrameCopy{frame.bytes.subspan(1), timeText_, frame.offset});
}

LogCopyReader::LogCopyReader(FrameCopyHandler onCopy)
    : onCopy_(std::move(onCopy)), lines_(kKeptLogCharacters), header_(SatelliteHeaderHex()) {}

void LogCopyReader::Feed(std::span<const std::uint8_t> bytes) {
  lines_.Feed(bytes, [this](std::string_view line) { Take(line); });
}

void LogCopyReader::Take(std::string_view line) {
  ++tallies_.framesRead;
  // A line of 20 characters or fewer gives no hex and fails the header check.
  UnescapeHexPairs(line.size() > kLogHexStart ? line.substr(kLogHexStart) : std::string_view{},
                   unescaped_);
  if (!std::string_view(unescaped_).starts_with(header_)) return;
  // The limit is one byte past the longest archived frame, enough to tell a longer frame apart.
  HexPairsToOctets(unescaped_, kLongestArchivedFrame + 1, octets_);
  if (octets_.size() > kLongestArchivedFrame) {
    ++tallies_.tooLong;
    return;
  }
  ++tallies_.copies;
  onCopy_(FrameCopy{octets_, line.substr(0, kLogTimeCharacters), lines_.LinesSeen()});
}

void AppendLogLine(std::string& out, std::string_view timeText,
                   std::span<const std::uint8_t> frame) {
  out += timeText.substr(0, kLogTimeCharacters);
  // Short time text is padded to 19 characters: one character gets 18 blanks.
  out.append(kLogTimeCharacters - std::min(kLogTimeCharacters, timeText.size()), ' ');
  out += ' ';
  for (const std::uint8_t byte : frame) {
    // FEND and FESC go out as escape pairs, C0 as DBDC and DB as DBDD, which the reader turns back
    // into the bytes.
    if (byte == kFend || byte == kFesc) {
      AppendHexPair(out, kFesc);
      AppendHexPair(out, byte == kFend ? kTfend : kTfesc);
    } else {
      AppendHexPair(out, byte);
    }
  }
  out += '\n';
}

}  // namespace korvenix
