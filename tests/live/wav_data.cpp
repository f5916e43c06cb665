/*
 * Pulls the sample bytes out of a WAV file after checking its RIFF header and its "fmt " chunk.
 * WavSamples walks the chunks from byte 12 on, reading each chunk's little-endian size. A "data"
 * chunk counts only after a format chunk before it has passed CheckFormat, which throws on any
 * mismatch. A chunk whose size runs past the end stops the walk, and the function then throws.
 */
#include "live/wav_data.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace korvenix::live {
namespace {

// RIFF header: "RIFF", size, "WAVE"; then chunks of a four-letter name, a little-endian size
// and the body, padded to an even length. "fmt " holds format (1 for PCM), channels, rate,
// byte rate, block size and bits per sample.
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFormatBytes = 16;
constexpr std::uint32_t kPcm = 1;

std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  // Reads from the last byte down, so the first byte ends lowest: bytes 80 BB 00 00 give 48000.
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

bool HasName(std::span<const std::uint8_t> bytes, std::string_view name) {
  return bytes.size() >= name.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), name.size()) == name;
}

void CheckFormat(std::span<const std::uint8_t> format, int sampleRate) {
  // Offsets 0, 2, 4 and 14 hold format, channels, rate and bits per sample; byte rate and block
  // size go unchecked.
  if (format.size() < kFormatBytes || LittleEndian(format.subspan(0, 2)) != kPcm ||
      LittleEndian(format.subspan(2, 2)) != 1 ||
      LittleEndian(format.subspan(4, 4)) != static_cast<std::uint32_t>(sampleRate) ||
      LittleEndian(format.subspan(14, 2)) != 16) {
    throw std::runtime_error("WAV file is not 16-bit PCM, one channel, at the expected rate");
  }
}

}  // namespace

std::vector<std::uint8_t> WavSamples(std::span<const std::uint8_t> wav, int sampleRate) {
  if (wav.size() < kRiffHeaderBytes || !HasName(wav, "RIFF") || !HasName(wav.subspan(8), "WAVE")) {
    throw std::runtime_error("not a WAV file");
  }
  bool formatChecked = false;
  for (auto rest = wav.subspan(kRiffHeaderBytes); rest.size() >= kChunkHeaderBytes;) {
    const std::size_t size = LittleEndian(rest.subspan(4, 4));
    const auto body = rest.subspan(kChunkHeaderBytes);
    if (size > body.size()) break;
    if (HasName(rest, "fmt ")) {
      CheckFormat(body.first(size), sampleRate);
      formatChecked = true;
    } else if (HasName(rest, "data") && formatChecked) {
      return {body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size)};
    }
    // An odd size skips one pad byte, so a 5-byte body advances 6; min stops at the end when the
    // last pad is missing.
    rest = body.subspan(std::min(body.size(), size + size % 2));
  }
  throw std::runtime_error("WAV file without a format and a whole data chunk");
}

}  // namespace korvenix::live
