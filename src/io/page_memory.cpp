#include "io/page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace korvenix {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a region is rounded up to whole huge pages: what is rounded up is address
// space only, and one fault per 2 MiB beats hundreds.
constexpr std::size_t kHugePageWorthy = kHugePage / 2;

std::size_t RoundUp(std::size_t value, std::size_t unit) {
  return (value + unit - 1) / unit * unit;
}

void* MapAnonymous(std::size_t bytes) {
  void* address =
      ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) throw std::bad_alloc();
  return address;
}

// Maps bytes (a multiple of kHugePage) at a kHugePage boundary: maps one huge page more and
// gives back the unaligned head and tail.
std::byte* MapHugePageAligned(std::size_t bytes) {
  auto* mapped = static_cast<std::byte*>(MapAnonymous(bytes + kHugePage));
  const auto address = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t head = RoundUp(address, kHugePage) - address;
  if (head > 0) ::munmap(mapped, head);
  if (kHugePage - head > 0) ::munmap(mapped + head + bytes, kHugePage - head);
  std::byte* aligned = mapped + head;
  ::madvise(aligned, bytes, MADV_HUGEPAGE);  // only advice: without it the pages are 4 KiB
  return aligned;
}

}  // namespace

ZeroedPages::ZeroedPages(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes >= kHugePageWorthy) {
    size_ = RoundUp(bytes, kHugePage);
    data_ = MapHugePageAligned(size_);
  } else {
    size_ = bytes;
    data_ = static_cast<std::byte*>(MapAnonymous(size_));
  }
}

ZeroedPages::~ZeroedPages() {
  Release();
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ZeroedPages::Release() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace korvenix
