// Fuzz target: a ground-station server log in memory through the line cutting, the hex
// unescaping, the hex pairs, the header test, the decoder, the record store and the dump.
//
// The input is the log file as it would lie on disk. It is read whole into a session and one byte
// at a time into a decoding of its own, which must agree; then the session reads it again after
// the open command's reset, which must replace the dump, not add to it. Odd-length inputs decode
// into a store of three records per set (fuzz_support.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "capture/server_log_reader.h"
#include "fuzz_support.h"
#include "load_checks.h"
#include "session/session.h"

namespace korvenix::fuzz_server_log {

using korvenix::fuzzing::Require;

// At most 511 bytes of a line reach the frame buffer and the dump.
constexpr std::size_t kLongestDumpLine = 2 + 3 * 511;

KORVENIX_NO_COVERAGE int LineFeeds(std::string_view text) {
  int lineFeeds = 0;
  for (const char c : text) lineFeeds += c == '\n' ? 1 : 0;
  return lineFeeds;
}

// A log line's dump line is "C0", then " XX" per byte.
KORVENIX_NO_COVERAGE void RequireLogDumpLines(const korvenix::DumpLog& dump) {
  for (std::size_t i = 0; i < dump.LineCount(); ++i) {
    const std::string line = dump.Line(i);
    Require(line.starts_with("C0"), "dump line opens with C0");
    Require(line.size() <= kLongestDumpLine, "dump line of at most 511 bytes");
    Require(line.size() % 3 == 2 && line.size() == dump.LineLength(i), "\" XX\" per byte");
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int capacity = fuzzing::CapacityFor(size);

  SessionOptions options;
  options.recordCapacity = capacity;
  Session session(options);
  const LoadResult result = session.LoadServerLogText(text);
  fuzzing::RequireLoadAccounted(fuzzing::DecodingOf(session), result);
  Require(result.framesRead == LineFeeds(text), "one line per line feed, the rest dropped");
  Require(session.DecoderState().FrameTime().find('\n') == std::string_view::npos,
          "frame time within one line");
  RequireLogDumpLines(session.Dump());

  fuzzing::OwnDecoding pieces(capacity);
  const LoadResult piecesResult =
      fuzzing::FeedByteByByte<ServerLogReader>(pieces.Target(), std::span(data, size));
  fuzzing::RequireSameDecoding(fuzzing::DecodingOf(session), result, pieces.View(), piecesResult);

  // The frame buffer keeps the last line's bytes, so the packets found may differ the second
  // time; the lines read and the dump's match with the packets stored may not.
  session.ResetCounts();
  const LoadResult again = session.LoadServerLogText(text);
  Require(again.framesRead == result.framesRead, "the same lines the second time");
  Require(session.Dump().LineCount() == static_cast<std::size_t>(again.framesDecoded),
          "a log load replaces the dump");
  Require(session.Store().Count(RecordSet::kPower) + session.Store().Count(RecordSet::kTelemetry) ==
              again.framesDecoded,
          "counts start again from the reset");
  return 0;
}

}  // namespace korvenix::fuzz_server_log
