/*
 * Replaces every global operator new and delete so that each heap block is counted at the size
 * malloc_usable_size reports for it, with a live total and a peak kept in process-wide atomics.
 * Each new form goes through Allocate, which takes the block from malloc or aligned_alloc and
 * counts it; the throwing forms wrap it in AllocateOrThrow. Each delete form ends in Release,
 * which subtracts the same usable size before freeing. Constructing a HeapRise resets the shared
 * peak to the live total, and Bytes reports the rise above that base.
 */
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fuzz_support.h"

namespace korvenix::fuzzing {
namespace {

// The meter's counts live as long as the process: operator new has nowhere else to keep them.
std::atomic<std::size_t> live{0};
// Raised only by Count and reset only by a HeapRise; a release never lowers it.
std::atomic<std::size_t> peak{0};

// A block counts with the size malloc reports for it, the same on allocation and release.
KORVENIX_NO_COVERAGE void Count(void* block) {
  const std::size_t size = malloc_usable_size(block);
  // fetch_add returns the old total, so adding size gives the total with this block in it.
  const std::size_t now = live.fetch_add(size) + size;
  std::size_t high = peak.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads high, so the loop stops once peak is at least now,
  // whichever thread raised it; e.g. high 100, now 140 stores 140.
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
}

KORVENIX_NO_COVERAGE void* Allocate(std::size_t size, std::size_t alignment) {
  // A zero-byte request still gets a distinct block of its own.
  if (size == 0) size = 1;
  void* block = nullptr;
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    // Alignment 0 from the plain forms also takes this branch.
    block = std::malloc(size);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment.
    block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  // A failed allocation adds nothing, so live stays equal to the blocks that exist.
  if (block != nullptr) Count(block);
  return block;
}

KORVENIX_NO_COVERAGE void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

KORVENIX_NO_COVERAGE void Release(void* block) {
  if (block == nullptr) return;
  live.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

std::size_t LiveHeapBytes() {
  return live.load();
}

HeapRise::HeapRise() : base_(live.load()) {
  peak.store(base_);
}

std::size_t HeapRise::Bytes() const {
  const std::size_t high = peak.load();
  // Returns 0 when a meter made later reset the peak below this base.
  return high > base_ ? high - base_ : 0;
}

}  // namespace korvenix::fuzzing

using korvenix::fuzzing::Allocate;
using korvenix::fuzzing::AllocateOrThrow;
using korvenix::fuzzing::Release;

void* operator new(std::size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(block);
}
