/*
 * Collects the unescaped bytes of the KISS frame in progress. AppendRun undoes the FESC escapes in
 * a run of received bytes. Keep and KeepRun count every unescaped byte in length_ but store only
 * the first keptBytes_ of them in frame_, so a frame's start and its full size are both known.
 * escapePending_ carries a FESC that ends one run over to the next run.
 */
#include "capture/kiss_deframer.h"

#include <algorithm>

namespace korvenix {

KissDeframer::KissDeframer(std::size_t keptBytes) : keptBytes_(keptBytes) {
  // Reserving at most 1024 bytes keeps a large limit, such as 64 KiB, from being allocated up
  // front; frame_ grows only as bytes arrive.
  frame_.reserve(std::min<std::size_t>(keptBytes_, 1024));
}

void KissDeframer::Reset() {
  state_ = State::kHunting;
  escapePending_ = false;
  escapedLength_ = 0;
  length_ = 0;
  frame_.clear();
}

void KissDeframer::Keep(std::uint8_t byte) {
  ++length_;
  if (frame_.size() < keptBytes_) frame_.push_back(byte);
}

void KissDeframer::KeepRun(const std::uint8_t* next, const std::uint8_t* end) {
  const auto count = static_cast<std::size_t>(end - next);
  length_ += count;
  // The room is never negative. With keptBytes_ 512, 500 bytes held and a run of 20, room is 12
  // and length_ still grows by 20.
  const std::size_t room = keptBytes_ - std::min(keptBytes_, frame_.size());
  frame_.insert(frame_.end(), next, next + std::min(room, count));
}

void KissDeframer::AppendRun(const std::uint8_t* next, const std::uint8_t* end) {
  // This counts the raw received bytes, before escapes are undone.
  escapedLength_ += static_cast<std::uint64_t>(end - next);
  while (next != end) {
    if (escapePending_) {
      escapePending_ = false;
      if (*next == kTfend || *next == kTfesc) {
        Keep(*next == kTfend ? kFend : kFesc);
        ++next;
        continue;
      }
      // A FESC followed by any byte other than TFEND or TFESC is kept as data: FESC 41 yields DB
      // 41.
      Keep(kFesc);  // the byte after it is read in its own right
    }
    // Escapes are rare: copy the run up to the next FESC in one piece.
    const auto* fesc = static_cast<const std::uint8_t*>(
        std::memchr(next, kFesc, static_cast<std::size_t>(end - next)));
    const std::uint8_t* const runEnd = fesc != nullptr ? fesc : end;
    KeepRun(next, runEnd);
    if (fesc == nullptr) return;
    // A FESC as the last byte leaves the escape pending, so the first byte of the next piece
    // completes it.
    escapePending_ = true;
    next = fesc + 1;
  }
}

}  // namespace korvenix
