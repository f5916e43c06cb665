#pragma once
// What the fuzz targets share: the record capacity an input decodes into, and a check that stops
// the run with a message when a property of the result does not hold.
//
// Every input gets a session of its own: the store takes memory from the system only as records
// are written, so a fresh one per input costs a mapping, and nothing of one input can leak into
// the next.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "decoding/record_store.h"

// For the checking loops of a target: coverage of the harness itself guides nothing, and its
// comparison hooks on every byte would cost more than the code under test.
#if defined(__clang__)
#define KORVENIX_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KORVENIX_NO_COVERAGE
#endif

namespace korvenix::fuzzing {

// Odd-length inputs decode into a store of three records per set, so that a few packets reach
// the full-store path; even-length ones into a store of the program's capacity.
inline constexpr int kSmallCapacity = 3;

inline int CapacityFor(std::size_t inputSize) {
  return inputSize % 2 == 1 ? kSmallCapacity : kRecordCapacity;
}

// A property of the result that must hold for every input; a failure is a finding like a crash.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property violated: %s\n", what);
  std::abort();
}

}  // namespace korvenix::fuzzing
