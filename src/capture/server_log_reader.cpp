/*
 * Reads ground-station log lines. LineSplitter hands each kept line to ProcessLine, which sets the
 * frame time from the first 19 characters and unescapes the hex text after the separator. It then
 * turns at most 511 hex pairs into octets_, which go to the decoder's buffer from position 2. Only
 * lines whose unescaped text begins with header_ are decoded. unescaped_ and octets_ are reused
 * from line to line.
 */
#include "capture/server_log_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "capture/ax25_address.h"
#include "capture/hex_digits.h"
#include "capture/kiss_reader.h"
#include "capture/reader_file.h"

namespace korvenix {
namespace {

constexpr std::size_t kTimeTextLength = 19;
constexpr std::size_t kHexStart = 20;   // the hex text starts at the line's 21st character
constexpr int kFirstFramePosition = 2;  // position 1 is the KISS command byte's place
// With a 512-byte buffer, positions 2 through 512 hold 511 octets.
constexpr std::size_t kStoredOctets = kFrameBufferSize - kFirstFramePosition + 1;  // 511
// The most characters a line's first kStoredOctets bytes can take: each may be an escape pair of
// four hex characters. Characters beyond them are not kept; the lines of real logs are shorter.
constexpr std::size_t kKeptLineCharacters = kHexStart + 4 * kStoredOctets + 4;

// Builds, at compile time, a table that maps each character to its digit value, or to -1 when it
// is not a hex digit.
constexpr std::array<std::int8_t, 256> MakeHexValues() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 10; ++i)
    values[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
    values[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}
constexpr std::array<std::int8_t, 256> kHexValues = MakeHexValues();

int HexValue(char c) {
  // The cast to unsigned char makes characters above 127 index 128..255 rather than a negative
  // position.
  return kHexValues[static_cast<unsigned char>(c)];
}

}  // namespace

void UnescapeHexPairs(std::string_view hex, std::string& out) {
  // Unescaping never lengthens the text, because four escape characters become two, so out is
  // sized to the input first and shrunk at the end.
  out.resize(hex.size());
  char* const begin = out.data();
  char* next = begin;
  std::size_t i = 0;
  for (; i + 2 <= hex.size(); i += 2) {
    // The escape is taken only when all four characters are present. "41DBDC42" becomes "41C042",
    // while "DB41" stays as it is.
    const bool escape = hex[i] == 'D' && hex[i + 1] == 'B' && i + 4 <= hex.size() &&
                        hex[i + 2] == 'D' && (hex[i + 3] == 'C' || hex[i + 3] == 'D');
    if (escape) {
      const bool isFend = hex[i + 3] == 'C';
      *next++ = isFend ? 'C' : 'D';
      *next++ = isFend ? '0' : 'B';
      // This skips the second pair of the escape; the loop adds the other two characters.
      i += 2;
    } else {
      *next++ = hex[i];
      *next++ = hex[i + 1];
    }
  }
  if (i < hex.size()) *next++ = hex[i];  // an odd last character (a CR) stays and is not read
  out.resize(static_cast<std::size_t>(next - begin));
}

void HexPairsToOctets(std::string_view hex, std::size_t maxOctets, std::vector<std::uint8_t>& out) {
  // An odd last character is ignored: 7 characters give 3 octets.
  const std::size_t count = std::min(hex.size() / 2, maxOctets);
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = HexPairValue(hex[2 * i], hex[2 * i + 1]);
}

std::uint8_t HexPairValue(char high, char low) {
  const int highValue = HexValue(high);
  // "?A" gives 0, and "A?" gives 10.
  if (highValue < 0) return 0;
  const int lowValue = HexValue(low);
  // "1F" gives 1 * 16 + 15 = 31.
  return static_cast<std::uint8_t>(lowValue < 0 ? highValue : highValue * 16 + lowValue);
}

std::string SatelliteHeaderHex() {
  std::string text;
  // The header is in upper case, and starts_with compares characters exactly, so a line with a
  // lower-case header is not decoded.
  for (const std::uint8_t byte : SatelliteHeader()) text += ByteToHex(byte);
  return text;
}

ServerLogReader::ServerLogReader(DecodeTarget target)
    : target_(target), header_(SatelliteHeaderHex()), lines_(kKeptLineCharacters) {}

void ServerLogReader::Feed(std::span<const std::uint8_t> bytes) {
  lines_.Feed(bytes, [this](std::string_view line) { ProcessLine(line); });
}

void ServerLogReader::Finish() {
  lines_.Finish();
}

void ServerLogReader::ProcessLine(std::string_view line) {
  ++result_.framesRead;
  // Every line sets the time, including lines that are not decoded. A line shorter than 19
  // characters gives a shorter time text.
  target_.decoder.SetFrameTime(line.substr(0, kTimeTextLength));
  // A line of 20 characters or fewer has no hex text, so octets_ ends up empty.
  UnescapeHexPairs(line.size() > kHexStart ? line.substr(kHexStart) : std::string_view{},
                   unescaped_);
  // The octets are stored before the header test, so lines that are not decoded also reach the
  // buffer.
  StoreFrame();
  if (!std::string_view(unescaped_).starts_with(header_)) return;
  const DecodeOutcome outcome = target_.decoder.Decode(target_.store);
  result_.Count(outcome);
  if (outcome.Stored() && target_.dump != nullptr) {
    target_.dump->Add(DumpStyle::kServerLogLine, octets_, 0);
  }
}

// The line's bytes to positions 2, 3, ...; bytes beyond the buffer are neither stored nor dumped.
void ServerLogReader::StoreFrame() {
  HexPairsToOctets(unescaped_, kStoredOctets, octets_);
  target_.decoder.Buffer().Store(kFirstFramePosition, octets_);
}

LoadResult ReadServerLogText(DecodeTarget target, std::string_view text) {
  ServerLogReader reader(target);
  // The whole text is fed as one piece; Finish drops any text after the last line feed.
  reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  reader.Finish();
  return reader.Result();
}

LoadResult ReadServerLogFile(DecodeTarget target, const std::string& path,
                             const InputOptions& options) {
  return ReadFileThrough<ServerLogReader>(target, path, options);
}

}  // namespace korvenix
