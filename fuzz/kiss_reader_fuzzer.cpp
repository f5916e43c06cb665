// Fuzz target: a KISS capture in memory through the deframer, the unescaping, the time stamps,
// the callsign filter, the decoder, the record store and the dump.
//
// The input is the capture file as it would lie on disk. It is read twice, whole into a session
// and one byte at a time into a decoding of its own; both must come to the same records, dump and
// times. Odd-length inputs decode into a store of three records per set (fuzz_support.h).

#include <cstddef>
#include <cstdint>
#include <span>

#include "capture/kiss_reader.h"
#include "fuzz_support.h"
#include "load_checks.h"
#include "session/session.h"

namespace korvenix::fuzz_kiss_reader {

using korvenix::fuzzing::Require;

// A stored frame holds at least the command byte and the addresses up to the source callsign.
constexpr std::size_t kShortestStoredFrame = 14;

KORVENIX_NO_COVERAGE int Fends(std::span<const std::uint8_t> bytes) {
  int fends = 0;
  for (const std::uint8_t byte : bytes) fends += byte == korvenix::kFend ? 1 : 0;
  return fends;
}

// A capture frame's line is "XX " per byte, unless the frame was longer than the dump keeps.
KORVENIX_NO_COVERAGE void RequireCaptureDumpLines(const korvenix::DumpLog& dump) {
  for (std::size_t i = 0; i < dump.LineCount(); ++i) {
    const std::size_t length = dump.LineLength(i);
    Require(length >= 3 * kShortestStoredFrame, "a dump line holds the whole address block");
    if (length <= 3 * korvenix::kDumpedFrameBytes) {
      Require(length % 3 == 0 && dump.Line(i).size() == length, "three characters per byte");
    }
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const int capacity = fuzzing::CapacityFor(size);

  SessionOptions options;
  options.recordCapacity = capacity;
  Session session(options);
  const LoadResult result = session.LoadKissBytes(bytes);
  fuzzing::RequireLoadAccounted(fuzzing::DecodingOf(session), result);
  Require(result.framesRead >= 0 && result.framesRead <= Fends(bytes), "at most a frame per FEND");
  Require(session.FlightUnitLabel().empty() == (result.framesDecoded == 0),
          "a flight-unit label once a packet is stored");
  RequireCaptureDumpLines(session.Dump());

  fuzzing::OwnDecoding pieces(capacity);
  const LoadResult piecesResult =
      fuzzing::FeedByteByByte<KissCaptureReader>(pieces.Target(), bytes);
  fuzzing::RequireSameDecoding(fuzzing::DecodingOf(session), result, pieces.View(), piecesResult);
  return 0;
}

}  // namespace korvenix::fuzz_kiss_reader
