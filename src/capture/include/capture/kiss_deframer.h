#pragma once
// The KISS receiver: cuts a byte stream into frames and undoes the escapes.
//
// Framing, as a two-state machine fed with chunks of any size (one byte at a time included):
//
//   state      byte      action                                         next
//   hunting    FEND      start an empty frame                           in frame
//   hunting    other     discard (bytes before the first FEND)          hunting
//   in frame   FEND      hand over the frame if it has bytes, start     in frame
//                        a new one: a FEND ends one frame and begins
//                        the next, so neighbours may share it
//   in frame   other     append                                         in frame
//   end of input         hand over a frame cut off with bytes in it     hunting
//
// Escapes, undone per frame in one pass: FESC TFEND -> FEND, FESC TFESC -> FESC; the pair is
// consumed and what it yields is not looked at again. Any other byte stays, including a FESC
// before another byte (that byte is then read in its own right) and a FESC at the frame's end.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace korvenix {

inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

class KissDeframer {
 public:
  // Feeds the next bytes of the stream; calls onFrame(std::span<const std::uint8_t>) with the
  // escaped bytes of every frame that a FEND completes. The span is valid during the call only.
  template <typename OnFrame>
  void Feed(std::span<const std::uint8_t> bytes, OnFrame&& onFrame);

  // End of the stream: hands over a frame that the stream cut off, then starts hunting again.
  template <typename OnFrame>
  void Finish(OnFrame&& onFrame);

 private:
  enum class State { kHunting, kInFrame };

  State state_ = State::kHunting;
  std::vector<std::uint8_t> partial_;  // a frame's bytes that arrived in earlier chunks
};

// Undoes the escapes of one frame into out (cleared first; its capacity is reused).
void UnescapeKissFrame(std::span<const std::uint8_t> escaped, std::vector<std::uint8_t>& out);

template <typename OnFrame>
void KissDeframer::Feed(std::span<const std::uint8_t> bytes, OnFrame&& onFrame) {
  const std::uint8_t* next = bytes.data();
  const std::uint8_t* const end = next + bytes.size();
  while (next != end) {
    // Frames are long runs between FENDs; memchr finds the next one far faster than a byte loop.
    const auto* fend = static_cast<const std::uint8_t*>(
        std::memchr(next, kFend, static_cast<std::size_t>(end - next)));
    const std::uint8_t* const runEnd = fend != nullptr ? fend : end;
    if (state_ == State::kInFrame) {
      if (fend == nullptr) {
        partial_.insert(partial_.end(), next, runEnd);
      } else if (partial_.empty()) {
        // The whole frame lies in this chunk: hand it over in place, without a copy.
        if (runEnd != next) onFrame(std::span<const std::uint8_t>(next, runEnd));
      } else {
        partial_.insert(partial_.end(), next, runEnd);
        onFrame(std::span<const std::uint8_t>(partial_));
        partial_.clear();
      }
    }
    if (fend == nullptr) return;
    state_ = State::kInFrame;
    next = fend + 1;
  }
}

template <typename OnFrame>
void KissDeframer::Finish(OnFrame&& onFrame) {
  if (state_ == State::kInFrame && !partial_.empty()) {
    onFrame(std::span<const std::uint8_t>(partial_));
  }
  partial_.clear();
  state_ = State::kHunting;
}

}  // namespace korvenix
