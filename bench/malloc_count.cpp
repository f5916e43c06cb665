// A preload library that counts a process's calls of the C allocator, for the whole-process
// figures:
//
//   KORVENIX_MALLOC_COUNT_FILE=COUNTS LD_PRELOAD=libkorvenix_malloc_count.so COMMAND...
//
// Every call of malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc and
// pvalloc counts, from the first one the dynamic loader makes to the last at exit (operator new
// comes here through malloc). The allocator's work is left to the C library's own functions.
//
// The count lives in COUNTS itself (8 bytes, mapped shared), not in a figure written at exit:
// allocations made by exit handlers after this library's own would otherwise be missed. The
// caller reads the file after the process has ended.

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// Calls before the file is mapped count here, and move into the file when it is.
std::uint64_t earlyCalls = 0;
std::uint64_t* sharedCount = nullptr;

void Count() {
  std::uint64_t* const shared = __atomic_load_n(&sharedCount, __ATOMIC_ACQUIRE);
  std::uint64_t* const counter = shared != nullptr ? shared : &earlyCalls;
  __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

// Runs before main, after the C library is ready; it allocates nothing itself.
__attribute__((constructor)) void MapCountFile() {
  const char* path = std::getenv("KORVENIX_MALLOC_COUNT_FILE");
  if (path == nullptr) return;
  const int file = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0 || ::ftruncate(file, sizeof(std::uint64_t)) != 0) return;
  void* mapped =
      ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  ::close(file);
  if (mapped == MAP_FAILED) return;
  auto* counter = static_cast<std::uint64_t*>(mapped);
  *counter = __atomic_load_n(&earlyCalls, __ATOMIC_RELAXED);
  __atomic_store_n(&sharedCount, counter, __ATOMIC_RELEASE);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  Count();
  return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  Count();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* allocated = __libc_memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *block = allocated;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  Count();
  return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
  Count();
  return __libc_pvalloc(size);
}

}  // extern "C"
