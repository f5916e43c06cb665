#pragma once
// The bytes a fuzz target holds on the heap, for the targets that check that a reader's memory
// stays bounded. heap_meter.cpp replaces the global operator new and delete (every form) of the
// executable it is linked into; link it only into the targets that measure.
//
// The replacements keep the allocations with the system's malloc, so that the sanitizers still
// see every block as it was asked for.

#include <cstddef>

namespace korvenix::fuzzing {

// Bytes allocated through operator new and not yet deleted, by any thread.
std::size_t LiveHeapBytes();

// The highest LiveHeapBytes() since the meter was made, above what was live then.
class HeapRise {
 public:
  HeapRise();
  std::size_t Bytes() const;

 private:
  std::size_t base_;
};

}  // namespace korvenix::fuzzing
