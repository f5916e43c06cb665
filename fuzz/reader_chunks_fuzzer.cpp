// Fuzz target: the streaming readers fed in pieces whose sizes the input chooses: the KISS capture
// reader (with a dump, which keeps 64 KiB of a frame, and without, which keeps 512 bytes), the
// server-log reader with the line it carries from piece to piece, and the KISS deframer alone,
// keeping only a few bytes of each frame. The readers must come to the tallies, records, dump
// lines and times of a read of the whole input at once; the deframer to the frames that the
// framing rules of kiss_deframer.h give, worked out plainly here. No piece may make a reader
// hold more than a fixed amount of heap beyond the piece itself: a long input is read in bounded
// memory.
//
// Input layout:
//   byte 0        bits 0-1: 0 a KISS capture with a dump, 1 a server log, 2 a KISS capture without
//                 a dump, 3 the deframer; bits 2-3: the store's capacity; for the deframer, bits
//                 2-7 plus one: the bytes it keeps of a frame
//   byte 1        how many piece sizes follow (1 to 8, the low three bits plus one)
//   then          the piece sizes, taken in turn and over again until the data is used up
//   the rest      the capture or log as it would lie on disk
// A piece size byte is its low six bits times 1, 16, 256 or 4096 (its high two bits), so that
// pieces from one byte to beyond a frame or a line occur; 0 feeds an empty piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/kiss_deframer.h"
#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "fuzz_support.h"
#include "heap_meter.h"
#include "load_checks.h"

namespace korvenix::fuzz_reader_chunks {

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
  Decoding(int capacity, bool keepDump) : store(capacity), withDump(keepDump) {}
  korvenix::DecodeTarget Target() { return {decoder, store, withDump ? &dump : nullptr}; }

  korvenix::Decoder decoder;
  korvenix::RecordStore store;
  DumpDigest dump;
  bool withDump;
};

// The frames a deframer hands over, as a digest of their kept bytes and lengths.
class FrameDigest {
 public:
  KORVENIX_NO_COVERAGE void Add(std::span<const std::uint8_t> kept, std::uint64_t length) {
    ++frames_;
    for (const std::uint8_t byte : kept) Mix(byte);
    Mix(kept.size());
    Mix(length);
  }

  bool SameAs(const FrameDigest& other) const {
    return frames_ == other.frames_ && hash_ == other.hash_;
  }

 private:
  void Mix(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3u; }

  std::uint64_t frames_ = 0;
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// The deframer with the reader's interface, for FeedInPieces.
class DeframerReader {
 public:
  explicit DeframerReader(std::size_t keptBytes) : deframer_(keptBytes), keptBytes_(keptBytes) {}

  void Feed(std::span<const std::uint8_t> bytes) {
    deframer_.Feed(bytes, [this](const korvenix::KissFrame& frame) { Add(frame); });
  }
  void Finish() {
    deframer_.Finish([this](const korvenix::KissFrame& frame) { Add(frame); });
  }
  const FrameDigest& Frames() const { return frames_; }

 private:
  KORVENIX_NO_COVERAGE void Add(const korvenix::KissFrame& frame) {
    Require(
        frame.length > 0 && frame.bytes.size() == std::min<std::uint64_t>(frame.length, keptBytes_),
        "a frame has bytes and keeps as many of them as it may");
    frames_.Add(frame.bytes, frame.length);
  }

  korvenix::KissDeframer deframer_;
  std::size_t keptBytes_;
  FrameDigest frames_;
};

// The frames of a stream by the rules of kiss_deframer.h, one frame at a time: the bytes between
// two FENDs (or after the last FEND, at the end), escapes undone, when there are any.
KORVENIX_NO_COVERAGE FrameDigest FramesByTheRules(std::span<const std::uint8_t> bytes,
                                                  std::size_t keptBytes) {
  using korvenix::kFend;
  using korvenix::kFesc;
  FrameDigest frames;
  std::vector<std::uint8_t> frame;
  const auto end = [&] {  // a frame with bytes, each byte or escape pair giving one
    const std::size_t kept = std::min(frame.size(), keptBytes);
    if (!frame.empty()) frames.Add(std::span(frame).first(kept), frame.size());
  };
  auto next = std::find(bytes.begin(), bytes.end(), kFend);
  while (next != bytes.end()) {
    const auto stop = std::find(next + 1, bytes.end(), kFend);
    frame.clear();
    for (auto byte = next + 1; byte != stop; ++byte) {
      const bool pair = *byte == kFesc && byte + 1 != stop &&
                        (byte[1] == korvenix::kTfend || byte[1] == korvenix::kTfesc);
      if (pair) ++byte;
      frame.push_back(pair ? (*byte == korvenix::kTfend ? kFend : kFesc) : *byte);
    }
    end();
    next = stop;
  }
  return frames;
}

std::size_t PieceSize(std::uint8_t code) {
  constexpr std::size_t kScales[] = {1, 16, 256, 4096};
  return (code & 0x3Fu) * kScales[code >> 6];
}

// Feeds bytes to the reader in pieces of the planned sizes (all of it in one piece when the plan
// is empty), then ends the input; each Feed and the Finish must stay within the heap bound.
template <typename Reader>
KORVENIX_NO_COVERAGE void FeedInPieces(Reader& reader, std::span<const std::uint8_t> bytes,
                                       std::span<const std::uint8_t> plan) {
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
}

template <typename Reader>
KORVENIX_NO_COVERAGE korvenix::LoadResult Read(Decoding& decoding,
                                               std::span<const std::uint8_t> bytes,
                                               std::span<const std::uint8_t> plan) {
  Reader reader(decoding.Target());
  FeedInPieces(reader, bytes, plan);
  return reader.Result();
}

template <typename Reader>
KORVENIX_NO_COVERAGE void RequireSameInPieces(std::span<const std::uint8_t> bytes,
                                              std::span<const std::uint8_t> plan, int capacity,
                                              bool withDump) {
  using namespace korvenix::fuzzing;
  Decoding whole(capacity, withDump);
  const korvenix::LoadResult wholeResult = Read<Reader>(whole, bytes, {});
  Decoding pieces(capacity, withDump);
  const korvenix::LoadResult piecesResult = Read<Reader>(pieces, bytes, plan);
  Require(SameResult(wholeResult, piecesResult), "the same tallies in any pieces");
  Require(SameRecords(whole.store, pieces.store), "the same records in any pieces");
  Require(whole.dump.SameAs(pieces.dump), "the same dump lines in any pieces");
  Require(whole.decoder.FrameTime() == pieces.decoder.FrameTime(),
          "the same frame time in any pieces");
  Require(whole.decoder.LastTelemetryRtc() == pieces.decoder.LastTelemetryRtc(),
          "the same last RTC in any pieces");
}

KORVENIX_NO_COVERAGE void RequireFramesByTheRules(std::span<const std::uint8_t> bytes,
                                                  std::span<const std::uint8_t> plan,
                                                  std::size_t keptBytes) {
  DeframerReader deframer(keptBytes);
  FeedInPieces(deframer, bytes, plan);
  Require(deframer.Frames().SameAs(FramesByTheRules(bytes, keptBytes)),
          "the deframer hands over the frames the framing rules give, in any pieces");
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> input(data, size);
  const unsigned what = input[0] & 3u;
  const int capacity = kCapacities[(input[0] >> 2) & 3u];
  const std::size_t planSize = std::min<std::size_t>((input[1] & 7u) + 1, size - 2);
  const auto plan = input.subspan(2, planSize);
  const auto bytes = input.subspan(2 + planSize);
  switch (what) {
    case 0:
    case 2:
      RequireSameInPieces<korvenix::KissCaptureReader>(bytes, plan, capacity, what == 0);
      break;
    case 1:
      RequireSameInPieces<korvenix::ServerLogReader>(bytes, plan, capacity, true);
      break;
    default:
      RequireFramesByTheRules(bytes, plan, 1 + (input[0] >> 2));
      break;
  }
  return 0;
}

}  // namespace korvenix::fuzz_reader_chunks
