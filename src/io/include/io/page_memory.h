#pragma once
// Zero-filled memory straight from the system, for large tables that are filled from the front:
// the system hands out a page only when it is first written, so a table sized for the worst case
// costs only what is used, and every byte never written reads as zero.

#include <cstddef>

namespace korvenix {

class ZeroedPages {
 public:
  // Reserves bytes of address space; throws std::bad_alloc when the system refuses. Regions of
  // 1 MiB and more are rounded up to whole 2 MiB, aligned to 2 MiB and advised for transparent huge
  // pages where the system offers them: a first touch then costs one fault per 2 MiB instead of one
  // per 4 KiB.
  explicit ZeroedPages(std::size_t bytes);
  ~ZeroedPages();
  ZeroedPages(ZeroedPages&& other) noexcept;
  ZeroedPages& operator=(ZeroedPages&& other) noexcept;
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Release();

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace korvenix
