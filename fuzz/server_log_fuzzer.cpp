// Fuzz target: a ground-station server log in memory through the line cutting, the hex
// unescaping, the hex pairs, the header test, DecodeFrame and the record store.
//
// The input is the log file as it would lie on disk. An input of odd length starts with both
// record sets one short of full, so that the capacity limit is reached by short inputs as well.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "capture/server_log_reader.h"
#include "fuzz_support.h"

namespace {

KORVENIX_NO_COVERAGE int LineFeeds(std::string_view text) {
  int lineFeeds = 0;
  for (const char c : text) lineFeeds += c == '\n' ? 1 : 0;
  return lineFeeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvenix;
  using fuzzing::Require;
  ProgramState& state = fuzzing::StateForNextInput();
  const int startCount = fuzzing::StartCountsFor(state, size);
  state.view.dump = "left from an earlier load";

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LoadResult result = LoadServerLogText(state, text);

  const int lineFeeds = LineFeeds(text);
  Require(result.readable && result.error.empty(), "text in memory is always readable");
  Require(result.framesRead == lineFeeds, "one line per line feed, the rest dropped");
  Require(result.framesDecoded >= 0 && result.skippedBeyondCapacity >= 0, "tallies not negative");
  Require(result.framesDecoded + result.skippedBeyondCapacity <= result.framesRead,
          "no more packets than lines");
  fuzzing::RequireCountsWithinStore(state, startCount);
  Require(state.frameTime.size() <= 19, "frame time of at most 19 characters");
  Require(state.frameTime.find('\n') == std::string::npos, "frame time within one line");
  Require(result.framesRead == 0 || state.dumpLine.starts_with("C0"), "dump line opens with C0");
  Require(state.dumpLine.size() <= 2 + 3 * 511, "dump line of at most 511 bytes");
  Require(state.dumpLine.empty() || state.dumpLine.size() % 3 == 2, "\" XX\" per byte");
  Require(result.framesDecoded > 0 || state.view.dump.empty(), "dump emptied by the load");
  return 0;
}
