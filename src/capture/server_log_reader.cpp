#include "capture/server_log_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "capture/ax25_address.h"
#include "capture/dump_growth.h"
#include "io/file_bytes.h"
#include "capture/hex_digits.h"
#include "capture/kiss_reader.h"
#include "capture/load_tally.h"
#include "decoding/packet_decoder.h"

namespace korvenix {
namespace {

constexpr std::size_t kTimeTextLength = 19;
constexpr std::size_t kHexStart = 20;   // the hex text starts at the line's 21st character
constexpr int kFirstFramePosition = 2;  // position 1 is the KISS command byte's place
constexpr std::size_t kStoredOctets = kFrameBufferSize - kFirstFramePosition + 1;  // 511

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
  return kHexValues[static_cast<unsigned char>(c)];
}

// The log keeps the KISS escapes as hex pairs: "DBDC" stands for C0 and "DBDD" for DB. The scan
// goes pair by pair, so an escape is only seen on a byte boundary, and only in upper case.
void UnescapeHexPairs(std::string_view hex, std::string& out) {
  out.resize(hex.size());
  char* const begin = out.data();
  char* next = begin;
  std::size_t i = 0;
  for (; i + 2 <= hex.size(); i += 2) {
    const bool escape = hex[i] == 'D' && hex[i + 1] == 'B' && i + 4 <= hex.size() &&
                        hex[i + 2] == 'D' && (hex[i + 3] == 'C' || hex[i + 3] == 'D');
    if (escape) {
      const bool isFend = hex[i + 3] == 'C';
      *next++ = isFend ? 'C' : 'D';
      *next++ = isFend ? '0' : 'B';
      i += 2;
    } else {
      *next++ = hex[i];
      *next++ = hex[i + 1];
    }
  }
  if (i < hex.size()) *next++ = hex[i];  // an odd last character (a CR) stays and is not read
  out.resize(static_cast<std::size_t>(next - begin));
}

// Everything one line does to the state, with its work buffers kept across lines.
class LineProcessor {
 public:
  LineProcessor(ProgramState& state, LoadResult& result)
      : state_(state), result_(result), header_(SatelliteHeaderHex()) {}

  void operator()(std::string_view line) {
    ++result_.framesRead;
    state_.frameTime.assign(line.substr(0, kTimeTextLength));
    UnescapeHexPairs(line.size() > kHexStart ? line.substr(kHexStart) : std::string_view{},
                     unescaped_);
    StoreFrame();
    if (std::string_view(unescaped_).starts_with(header_)) DecodeFrame(state_);
  }

 private:
  // Bytes to positions 2, 3, ...; the dump line is "C0" (the opening FEND) and " XX" per byte
  // stored, so bytes beyond the buffer appear in neither.
  void StoreFrame() {
    const std::size_t count = std::min(unescaped_.size() / 2, kStoredOctets);
    octets_.resize(count);
    std::string& line = state_.dumpLine;
    line.resize(2 + count * 3);
    line[0] = 'C';
    line[1] = '0';
    char* out = line.data() + 2;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t byte = HexPairValue(unescaped_[2 * i], unescaped_[2 * i + 1]);
      octets_[i] = byte;
      const auto& digits = detail::HexPairOf(byte);
      out[0] = ' ';
      out[1] = digits[0];
      out[2] = digits[1];
      out += 3;
    }
    state_.frameBuffer.Store(kFirstFramePosition, octets_);
  }

  ProgramState& state_;
  LoadResult& result_;
  const std::string header_;
  std::string unescaped_;
  std::vector<std::uint8_t> octets_;
};

}  // namespace

std::int32_t ParseHexNumber(std::string_view text) {
  if (text.size() >= 2) {
    const char letter = text[1];
    const bool hexPrefix = (text[0] == '0' && (letter == 'x' || letter == 'X')) ||
                           (text[0] == '&' && (letter == 'h' || letter == 'H'));
    if (hexPrefix) text.remove_prefix(2);
  }
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) break;
    value = value * 16 + digit;
    if (value > kLargest) return 0;  // too large for the result: a failure, and failures give 0
  }
  return static_cast<std::int32_t>(value);
}

std::uint8_t HexPairValue(char high, char low) {
  const int highValue = HexValue(high);
  if (highValue < 0) return 0;
  const int lowValue = HexValue(low);
  return static_cast<std::uint8_t>(lowValue < 0 ? highValue : highValue * 16 + lowValue);
}

std::string SatelliteHeaderHex() {
  std::string text;
  for (const std::uint8_t byte : SatelliteHeader()) text += ByteToHex(byte);
  return text;
}

LoadResult LoadServerLogText(ProgramState& state, std::string_view text) {
  state.view.dump.clear();
  LoadResult result;
  const detail::LoadTally tally(state);

  // A line of n characters stores at most (n - 20) / 2 bytes; its dump line, "C0", three
  // characters a byte and the line end, is shorter than 1.5 n.
  detail::ReserveDumpGrowth(state.view.dump, text.size() / 2 * 3 + 2);

  LineProcessor process(state, result);
  // Only text that a line feed ends is a line; whatever follows the last one is dropped.
  for (std::size_t start = 0;;) {
    const std::size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string_view::npos) break;
    process(text.substr(start, lineFeed - start));
    start = lineFeed + 1;
  }

  tally.Finish(state, result);
  return result;
}

LoadResult LoadServerLog(ProgramState& state, const std::string& path) {
  std::string contents;
  std::string error;
  if (!ReadWholeFile(path, contents, error)) {
    state.view.dump.clear();  // a log load replaces the dump even when it reads nothing
    return UnreadableFile(std::move(error));
  }
  return LoadServerLogText(state, contents);
}

}  // namespace korvenix
