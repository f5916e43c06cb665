#include "decoding/large_block.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvenix::detail {

#if defined(__linux__) && defined(MADV_HUGEPAGE)

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kHugePage) {
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    throw std::bad_alloc();
  }
  // aligned_alloc wants a multiple of the alignment; the tail beyond bytes is never touched, so it
  // takes no memory. Only whole huge pages within bytes are advised, so the block's resident
  // size stays what ordinary pages would give.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);  // advice only
  return block;
}

#else

void* AllocateLargeBlock(std::size_t bytes) {
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

#endif

void FreeLargeBlock(void* block) noexcept {
  std::free(block);
}

}  // namespace korvenix::detail
