// Fuzz target: the two streaming readers (the KISS capture reader with its deframer, and the
// server-log reader with the line it carries from piece to piece) fed in pieces whose sizes the
// input chooses. Both must come to the tallies, records, dump lines and times of a read of the
// whole input at once, and no piece may make a reader hold more than a fixed amount of heap
// beyond the piece itself: a long input is read in bounded memory.
//
// Input layout:
//   byte 0        bit 0: 0 a KISS capture, 1 a server log; bits 1-2: the store's capacity
//   byte 1        how many piece sizes follow (1 to 8, the low three bits plus one)
//   then          the piece sizes, taken in turn and over again until the data is used up
//   the rest      the capture or log as it would lie on disk
// A piece size byte is its low six bits times 1, 16, 256 or 4096 (its high two bits), so that
// pieces from one byte to beyond a frame or a line occur; 0 feeds an empty piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "fuzz_support.h"
#include "heap_meter.h"
#include "load_checks.h"

namespace {

using korvenix::fuzzing::Require;

// What a reader may hold beyond the piece it is fed: a kept frame (64 KiB with a dump) and its
// growth, a kept line, the frame buffer's bytes and the hex text of a line, with room to spare.
constexpr std::size_t kHeapPerPiece = std::size_t{256} << 10;

constexpr int kCapacities[] = {1, 3, 8, 40};

// The dump as a digest of its lines: the lines the readers hand over are compared, while the
// memory of a dump kept whole (which grows with the input by design) stays out of the measure.
class DumpDigest final : public korvenix::DumpSink {
 public:
  KORVENIX_NO_COVERAGE void Add(korvenix::DumpStyle style, std::span<const std::uint8_t> bytes,
                                std::uint64_t moreBytes) override {
    ++lines_;
    Mix(static_cast<std::uint64_t>(style));
    for (const std::uint8_t byte : bytes) Mix(byte);
    Mix(moreBytes);
  }

  bool SameAs(const DumpDigest& other) const {
    return lines_ == other.lines_ && hash_ == other.hash_;
  }

 private:
  void Mix(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3u; }

  std::uint64_t lines_ = 0;
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

struct Decoding {
  explicit Decoding(int capacity) : store(capacity) {}
  korvenix::DecodeTarget Target() { return {decoder, store, &dump}; }

  korvenix::Decoder decoder;
  korvenix::RecordStore store;
  DumpDigest dump;
};

std::size_t PieceSize(std::uint8_t code) {
  constexpr std::size_t kScales[] = {1, 16, 256, 4096};
  return (code & 0x3Fu) * kScales[code >> 6];
}

// Feeds bytes to a new Reader in pieces of the planned sizes; requires each Feed and the Finish
// to stay within the heap bound.
// Feeds bytes to a new Reader in pieces of the planned sizes (all of it in one piece when the
// plan is empty), then ends the input; each Feed and the Finish must stay within the heap bound.
template <typename Reader>
KORVENIX_NO_COVERAGE korvenix::LoadResult FeedInPieces(korvenix::DecodeTarget target,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::span<const std::uint8_t> plan) {
  Reader reader(target);
  std::size_t next = 0;
  std::size_t turn = 0;
  std::size_t emptyInARow = 0;
  while (next < bytes.size()) {
    std::size_t size = plan.empty() ? bytes.size() : PieceSize(plan[turn++ % plan.size()]);
    emptyInARow = size == 0 ? emptyInARow + 1 : 0;
    if (emptyInARow > plan.size()) size = bytes.size();  // a plan of empty pieces only
    const auto piece = bytes.subspan(next, std::min(size, bytes.size() - next));
    const korvenix::fuzzing::HeapRise rise;
    reader.Feed(piece);
    Require(rise.Bytes() <= kHeapPerPiece + piece.size(),
            "a piece takes at most 256 KiB of heap beyond its own size");
    next += piece.size();
  }
  const korvenix::fuzzing::HeapRise rise;
  reader.Finish();
  Require(rise.Bytes() <= kHeapPerPiece, "the end of the input takes at most 256 KiB of heap");
  return reader.Result();
}

template <typename Reader>
KORVENIX_NO_COVERAGE void RequireSameInPieces(std::span<const std::uint8_t> bytes,
                                              std::span<const std::uint8_t> plan, int capacity) {
  using namespace korvenix::fuzzing;
  Decoding whole(capacity);
  const korvenix::LoadResult wholeResult = FeedInPieces<Reader>(whole.Target(), bytes, {});
  Decoding pieces(capacity);
  const korvenix::LoadResult piecesResult = FeedInPieces<Reader>(pieces.Target(), bytes, plan);
  Require(SameResult(wholeResult, piecesResult), "the same tallies in any pieces");
  Require(SameRecords(whole.store, pieces.store), "the same records in any pieces");
  Require(whole.dump.SameAs(pieces.dump), "the same dump lines in any pieces");
  Require(whole.decoder.FrameTime() == pieces.decoder.FrameTime(),
          "the same frame time in any pieces");
  Require(whole.decoder.LastTelemetryRtc() == pieces.decoder.LastTelemetryRtc(),
          "the same last RTC in any pieces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> input(data, size);
  const bool serverLog = (input[0] & 1u) != 0;
  const int capacity = kCapacities[(input[0] >> 1) & 3u];
  const std::size_t planSize = std::min<std::size_t>((input[1] & 7u) + 1, size - 2);
  const auto plan = input.subspan(2, planSize);
  const auto bytes = input.subspan(2 + planSize);
  if (serverLog) {
    RequireSameInPieces<korvenix::ServerLogReader>(bytes, plan, capacity);
  } else {
    RequireSameInPieces<korvenix::KissCaptureReader>(bytes, plan, capacity);
  }
  return 0;
}
