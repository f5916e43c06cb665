#pragma once
// Frames and streams for the reader tests, built by hand so that the tests do not lean on the
// code under test.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "capture/load_result.h"
#include "decoding/decoder.h"
#include "decoding/dump_log.h"
#include "decoding/record_store.h"

namespace korvenix::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kFendByte = 0xC0;
inline constexpr std::uint8_t kFescByte = 0xDB;
inline constexpr std::uint8_t kTfendByte = 0xDC;
inline constexpr std::uint8_t kTfescByte = 0xDD;

// The AX.25 header of the satellites' frames: D7IZE-0 to D7IZE-0, UI, no layer 3.
inline Bytes SatelliteAx25Header() {
  return {0x88, 0x6E, 0x92, 0xB4, 0x8A, 0x40, 0x60, 0x88,
          0x6E, 0x92, 0xB4, 0x8A, 0x40, 0xE1, 0x03, 0xF0};
}

// An AX.25 frame (no KISS command byte) carrying a power packet of FU3 whose CMD_CNT field
// (frame buffer positions 29 and 30) holds tag, so a test can tell which frame was decoded.
inline Bytes PowerAx25Frame(std::uint16_t tag) {
  Bytes frame = SatelliteAx25Header();
  frame.resize(187 - 1, 0x11);  // up to the last power field, position 187
  frame[kFlightUnitPosition - 2] = kFu3Byte;
  frame[kPacketTypePosition - 2] = 6;
  frame[29 - 2] = static_cast<std::uint8_t>(tag >> 8);
  frame[30 - 2] = static_cast<std::uint8_t>(tag & 0xFF);
  return frame;
}

// The same as an unescaped KISS data frame: command byte 0 first.
inline Bytes PowerKissFrame(std::uint16_t tag) {
  Bytes frame{0x00};
  const Bytes ax25 = PowerAx25Frame(tag);
  frame.insert(frame.end(), ax25.begin(), ax25.end());
  return frame;
}

// The test encoder: escapes FEND and FESC, without delimiters.
inline Bytes KissEscaped(std::span<const std::uint8_t> frame) {
  Bytes out;
  for (const std::uint8_t byte : frame) {
    if (byte == kFendByte) {
      out.insert(out.end(), {kFescByte, kTfendByte});
    } else if (byte == kFescByte) {
      out.insert(out.end(), {kFescByte, kTfescByte});
    } else {
      out.push_back(byte);
    }
  }
  return out;
}

// FEND, escaped frame, FEND.
inline Bytes KissWrapped(std::span<const std::uint8_t> frame) {
  Bytes out{kFendByte};
  const Bytes escaped = KissEscaped(frame);
  out.insert(out.end(), escaped.begin(), escaped.end());
  out.push_back(kFendByte);
  return out;
}

inline Bytes Joined(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const Bytes& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

inline Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A time-stamp frame: command 9 and the stamp's bytes.
inline Bytes TimeStampFrame(const Bytes& stamp) {
  Bytes frame{9};
  frame.insert(frame.end(), stamp.begin(), stamp.end());
  return frame;
}

// A decoder, a small store and a dump: what a reader decodes into.
struct Decoding {
  explicit Decoding(int capacity = 8) : store(capacity) {}

  DecodeTarget Target() { return DecodeTarget{decoder, store, &dump}; }

  // Bytes 1 to count of the frame buffer.
  Bytes BufferBytes(int count) const {
    Bytes bytes;
    for (int p = 1; p <= count; ++p) bytes.push_back(decoder.Buffer()[p]);
    return bytes;
  }

  Decoder decoder;
  RecordStore store;
  DumpLog dump;
};

// The tags of the power records stored since the last reset, in record order.
inline std::vector<int> PowerTags(const RecordStore& store) {
  std::vector<int> tags;
  for (int n = 1; n <= store.Count(RecordSet::kPower); ++n) {
    tags.push_back(static_cast<int>(store.At(RecordSet::kPower, n).Value(0)));
  }
  return tags;
}

inline std::vector<std::string> PowerTimes(const RecordStore& store) {
  std::vector<std::string> times;
  for (int n = 1; n <= store.Count(RecordSet::kPower); ++n) {
    times.emplace_back(store.At(RecordSet::kPower, n).TimeText());
  }
  return times;
}

}  // namespace korvenix::testing
