#pragma once
// What the fuzz targets share: one program state per process, made ready for each input, and a
// check that stops the run with a message when a property of the result does not hold.
//
// One state per process, not one per input: the store holds two sets of 10000 records (tens of
// megabytes), and building and freeing it for every input would cost far more than the decoding
// and cut the executions per second a hundredfold. Before each input everything that steers the
// readers is put back as a fresh state has it: counts, skip tallies, texts and the frame buffer.
// What stays is the records beyond the counts, which nothing reads while loading (records are
// written from the count on, never read), and which the builders read only inside the counts
// (CSV, record list) or by the one record number the target asks for (TLM). Their strings keep
// their heap blocks, which AddressSanitizer still watches like any other.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "decoding/program_state.h"

// For the checking loops of a target: coverage of the harness itself guides nothing, and its
// comparison hooks on every byte would cost more than the code under test.
#if defined(__clang__)
#define KORVENIX_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KORVENIX_NO_COVERAGE
#endif

namespace korvenix::fuzzing {

inline ProgramState& StateForNextInput() {
  static const std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  ResetCounts(*state);
  state->frameBuffer = FrameBuffer{};
  state->frameTime.clear();
  state->dumpLine.clear();
  state->frameLength = 0;
  state->view = ViewTexts{};
  state->lastTelemetryRtc.clear();
  return *state;
}

// A property of the result that must hold for every input; a failure is a finding like a crash.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property violated: %s\n", what);
  std::abort();
}

// Odd-length inputs start with both record sets one short of full, so that short inputs reach
// the full-store path too. Returns the count both sets start from.
inline int StartCountsFor(ProgramState& state, std::size_t inputSize) {
  const int startCount = inputSize % 2 == 1 ? kRecordCapacity - 1 : 0;
  state.store.powerCount = startCount;
  state.store.telemetryCount = startCount;
  return startCount;
}

// A load only ever adds records, and never beyond the store's capacity.
inline void RequireCountsWithinStore(const ProgramState& state, int startCount) {
  Require(state.store.powerCount >= startCount && state.store.powerCount <= kRecordCapacity,
          "power count within the store");
  Require(state.store.telemetryCount >= startCount && state.store.telemetryCount <= kRecordCapacity,
          "telemetry count within the store");
}

}  // namespace korvenix::fuzzing
