// Fuzz target: a KISS capture in memory through the deframer, the unescaping, the time stamps,
// the callsign filter, DecodeFrame and the record store.
//
// The input is the capture file as it would lie on disk. An input of odd length starts with both
// record sets one short of full, so that the store's capacity limit is reached by short inputs
// as well; an even one starts with empty sets, as the open command leaves them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "capture/kiss_reader.h"
#include "fuzz_support.h"

namespace {

KORVENIX_NO_COVERAGE int Fends(std::span<const std::uint8_t> bytes) {
  int fends = 0;
  for (const std::uint8_t byte : bytes) fends += byte == 0xC0 ? 1 : 0;
  return fends;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvenix;
  using fuzzing::Require;
  ProgramState& state = fuzzing::StateForNextInput();
  const int startCount = fuzzing::StartCountsFor(state, size);

  const std::span<const std::uint8_t> bytes(data, size);
  const LoadResult result = LoadKissBytes(state, bytes);

  const int fends = Fends(bytes);
  Require(result.readable && result.error.empty(), "bytes in memory are always readable");
  Require(result.framesRead >= 0 && result.framesRead <= fends, "at most one frame per FEND");
  Require(result.framesDecoded >= 0 && result.skippedBeyondCapacity >= 0, "tallies not negative");
  Require(result.framesDecoded + result.skippedBeyondCapacity <= result.framesRead,
          "no more packets than frames");
  fuzzing::RequireCountsWithinStore(state, startCount);
  Require(state.frameTime.size() <= 19, "frame time of at most 19 characters");
  Require(state.dumpLine.size() % 3 == 0, "three dump characters per byte");
  Require(result.framesRead > 0 || state.dumpLine.empty(), "no dump line without a frame");
  Require(result.framesRead == 0 ||
              state.dumpLine.size() / 3 >= static_cast<std::size_t>(state.frameLength),
          "frame length never above the bytes dumped");
  if (result.framesDecoded > 0) {
    // The dump gets one line per stored packet: the frame's hex, CR LF.
    Require(state.view.dump.ends_with("\r\n"), "a dump line per stored packet");
  }
  return 0;
}
