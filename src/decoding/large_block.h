#pragma once
// Memory for the two record sets, 13 MB each, allocated once for the whole run. Where the system
// offers it (Linux), the block is aligned to 2 MiB and marked for transparent huge pages: filling
// it then takes a few dozen page faults instead of more than six thousand, which on a virtual
// machine is most of the time a batch run spends before its first packet. Elsewhere, or when the
// system declines, it is ordinary memory.

#include <cstddef>
#include <new>

namespace korvenix {

namespace detail {
void* AllocateLargeBlock(std::size_t bytes);  // throws std::bad_alloc
void FreeLargeBlock(void* block) noexcept;
}  // namespace detail

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    return static_cast<T*>(detail::AllocateLargeBlock(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { detail::FreeLargeBlock(block); }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace korvenix
