#pragma once
// What the two reader targets check after a load: that the result's tallies account for every
// record and dump line, and that the same input fed one byte at a time decodes to the same thing
// (the readers keep their state from piece to piece).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "capture/load_result.h"
#include "decoding/decoder.h"
#include "decoding/dump_log.h"
#include "decoding/record_store.h"
#include "fuzz_support.h"
#include "session/session.h"

namespace korvenix::fuzzing {

// What a load leaves behind, whoever owns it.
struct Decoding {
  const Decoder& decoder;
  const RecordStore& store;
  const DumpLog& dump;
};

inline Decoding DecodingOf(const Session& session) {
  return {session.DecoderState(), session.Store(), session.Dump()};
}

// A decoder, store and dump outside a session, for feeding a reader piece by piece.
struct OwnDecoding {
  explicit OwnDecoding(int capacity) : store(capacity) {}

  DecodeTarget Target() { return {decoder, store, &dump}; }
  Decoding View() const { return {decoder, store, dump}; }

  Decoder decoder;
  RecordStore store;
  DumpLog dump;
};

// Feeds bytes to a new Reader one byte at a time, then ends the input.
template <typename Reader>
KORVENIX_NO_COVERAGE LoadResult FeedByteByByte(DecodeTarget target,
                                               std::span<const std::uint8_t> bytes) {
  Reader reader(target);
  for (std::size_t i = 0; i < bytes.size(); ++i) reader.Feed(bytes.subspan(i, 1));
  reader.Finish();
  return reader.Result();
}

inline constexpr RecordSet kSets[] = {RecordSet::kPower, RecordSet::kTelemetry};

// A load into a fresh store: a record per decoded packet and nothing beyond, a skipped packet
// only when its set is full, a dump line per record.
KORVENIX_NO_COVERAGE inline void RequireLoadAccounted(const Decoding& decoding,
                                                      const LoadResult& result) {
  const RecordStore& store = decoding.store;
  const int power = store.Count(RecordSet::kPower);
  const int telemetry = store.Count(RecordSet::kTelemetry);
  Require(result.readable && result.error.empty(), "input in memory is always readable");
  Require(result.framesDecoded >= 0 && result.skippedBeyondCapacity >= 0, "tallies not negative");
  Require(result.framesDecoded + result.skippedBeyondCapacity <= result.framesRead,
          "no more packets than frames");
  Require(power + telemetry == result.framesDecoded, "a record per decoded packet");
  Require(telemetry == result.telemetryDecoded, "a telemetry record per telemetry packet");
  Require(result.lastUnit.has_value() == (result.framesDecoded > 0),
          "a flight unit once a packet is stored");
  Require(decoding.dump.LineCount() == static_cast<std::size_t>(result.framesDecoded),
          "a dump line per stored packet");
  Require(decoding.decoder.FrameTime().size() <= kTimeTextCapacity,
          "frame time of at most 19 characters");
  int skipped = 0;
  for (const RecordSet set : kSets) {
    const int count = store.Count(set);
    Require(count >= 0 && count <= store.Capacity(), "count within the store");
    skipped += decoding.decoder.Skipped(set);
    Require(decoding.decoder.Skipped(set) == 0 || store.IsFull(set), "skipped only when full");
    for (int n = 1; n <= count; ++n) {
      Require(store.At(set, n).IsWritten(), "every counted record written");
      Require(store.At(set, n).TimeText().size() <= kTimeTextCapacity, "time text kept short");
    }
    Require(!store.IsRecordNumber(count + 1) || !store.At(set, count + 1).IsWritten(),
            "nothing written beyond the count");
  }
  Require(skipped == result.skippedBeyondCapacity, "the decoder's skip tallies agree");
}

KORVENIX_NO_COVERAGE inline bool SameResult(const LoadResult& a, const LoadResult& b) {
  return a.readable == b.readable && a.error == b.error && a.framesRead == b.framesRead &&
         a.framesDecoded == b.framesDecoded && a.telemetryDecoded == b.telemetryDecoded &&
         a.skippedBeyondCapacity == b.skippedBeyondCapacity && a.lastUnit == b.lastUnit;
}

// Values compared bit for bit, so that a NaN equals itself.
KORVENIX_NO_COVERAGE inline bool SameRecord(const Record& a, const Record& b, RecordSet set) {
  if (a.Unit() != b.Unit() || a.TimeText() != b.TimeText() || a.ClockText() != b.ClockText()) {
    return false;
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (RecordSetOf(channel) != set) continue;
    if (std::bit_cast<std::uint64_t>(a.Value(channel)) !=
        std::bit_cast<std::uint64_t>(b.Value(channel))) {
      return false;
    }
  }
  return true;
}

KORVENIX_NO_COVERAGE inline bool SameRecords(const RecordStore& a, const RecordStore& b) {
  for (const RecordSet set : kSets) {
    if (a.Count(set) != b.Count(set)) return false;
    for (int n = 1; n <= a.Count(set); ++n) {
      if (!SameRecord(a.At(set, n), b.At(set, n), set)) return false;
    }
  }
  return true;
}

KORVENIX_NO_COVERAGE inline bool SameDump(const DumpLog& a, const DumpLog& b) {
  if (a.LineCount() != b.LineCount()) return false;
  for (std::size_t i = 0; i < a.LineCount(); ++i) {
    if (a.Line(i) != b.Line(i)) return false;
  }
  return true;
}

KORVENIX_NO_COVERAGE inline void RequireSameDecoding(const Decoding& a, const LoadResult& resultA,
                                                     const Decoding& b, const LoadResult& resultB) {
  Require(SameResult(resultA, resultB), "the same tallies in any pieces");
  Require(SameRecords(a.store, b.store), "the same records in any pieces");
  Require(SameDump(a.dump, b.dump), "the same dump in any pieces");
  Require(a.decoder.FrameTime() == b.decoder.FrameTime(), "the same frame time in any pieces");
  Require(a.decoder.LastTelemetryRtc() == b.decoder.LastTelemetryRtc(),
          "the same last RTC in any pieces");
}

}  // namespace korvenix::fuzzing
