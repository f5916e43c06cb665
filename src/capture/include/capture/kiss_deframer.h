#pragma once
// The KISS receiver: cuts a byte stream into frames and undoes the escapes on the way, keeping
// its state from one piece of the stream to the next, so that a stream may arrive in pieces of
// any size (one byte at a time included) and gives the same frames.
//
// Framing, as a two-state machine:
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
// Escapes: FESC TFEND -> FEND, FESC TFESC -> FESC; the pair is consumed and what it yields is not
// looked at again. Any other byte stays, including a FESC before another byte (that byte is then
// read in its own right) and a FESC at the frame's end.
//
// Memory stays bounded whatever the stream holds: of a frame only its first keptBytes
// (unescaped) bytes are kept; the rest is counted.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace korvenix {

inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

// A frame as the receiver hands it over: its first unescaped bytes, and its whole length.
struct KissFrame {
  std::span<const std::uint8_t> bytes;  // valid during the call only
  std::uint64_t length = 0;             // bytes.size() plus the bytes beyond the kept ones
  std::uint64_t offset = 0;             // of its first byte after the opening FEND, in the stream

  bool Cut() const { return length > bytes.size(); }
};

class KissDeframer {
 public:
  explicit KissDeframer(std::size_t keptBytes);

  // Feeds the next bytes of the stream; calls onFrame(const KissFrame&) for every frame that a
  // FEND completes.
  template <typename OnFrame>
  void Feed(std::span<const std::uint8_t> bytes, OnFrame&& onFrame);

  // End of the stream: hands over a frame that the stream cut off, then starts hunting again.
  template <typename OnFrame>
  void Finish(OnFrame&& onFrame);

  // Drops a half-received frame and starts hunting for the next FEND (a new connection).
  void Reset();

  // Whether bytes of a frame have arrived that no FEND has ended yet.
  bool HoldsPartialFrame() const { return escapedLength_ > 0; }

 private:
  enum class State : std::uint8_t { kHunting, kInFrame };

  // Appends the unescaped form of a run of bytes that holds no FEND.
  void AppendRun(const std::uint8_t* next, const std::uint8_t* end);
  void Keep(std::uint8_t byte);
  void KeepRun(const std::uint8_t* next, const std::uint8_t* end);
  template <typename OnFrame>
  void EndFrame(OnFrame&& onFrame);

  std::size_t keptBytes_;
  State state_ = State::kHunting;
  bool escapePending_ = false;       // the last byte of the previous piece was a FESC
  std::uint64_t escapedLength_ = 0;  // bytes of the frame as received (a frame of escapes is one)
  std::uint64_t length_ = 0;         // unescaped bytes of the frame so far
  std::vector<std::uint8_t> frame_;  // the first keptBytes of them
  std::uint64_t fed_ = 0;            // bytes of the stream before the current piece
  std::uint64_t frameStart_ = 0;     // stream offset of the current frame's first byte
};

template <typename OnFrame>
void KissDeframer::Feed(std::span<const std::uint8_t> bytes, OnFrame&& onFrame) {
  const std::uint8_t* next = bytes.data();
  const std::uint8_t* const end = next + bytes.size();
  while (next != end) {
    // Frames are long runs between FENDs; memchr finds the next one far faster than a byte loop.
    const auto* fend = static_cast<const std::uint8_t*>(
        std::memchr(next, kFend, static_cast<std::size_t>(end - next)));
    const std::uint8_t* const runEnd = fend != nullptr ? fend : end;
    if (state_ == State::kInFrame) AppendRun(next, runEnd);
    if (fend == nullptr) break;
    if (state_ == State::kInFrame) EndFrame(onFrame);
    state_ = State::kInFrame;
    next = fend + 1;
    frameStart_ = fed_ + static_cast<std::uint64_t>(next - bytes.data());
  }
  fed_ += bytes.size();
}

template <typename OnFrame>
void KissDeframer::Finish(OnFrame&& onFrame) {
  if (state_ == State::kInFrame) EndFrame(onFrame);
  Reset();
}

template <typename OnFrame>
void KissDeframer::EndFrame(OnFrame&& onFrame) {
  if (escapePending_) Keep(kFesc);  // a FESC at the frame's end stays
  if (escapedLength_ > 0) onFrame(KissFrame{frame_, length_, frameStart_});
  frame_.clear();
  escapePending_ = false;
  escapedLength_ = 0;
  length_ = 0;
}

}  // namespace korvenix
