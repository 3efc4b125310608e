#include "video/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

GuardedBuffer::~GuardedBuffer() { Release(); }

bool GuardedBuffer::Resize(size_t size) {
  if (size == size_) return data_ != nullptr;
  Release();
  if (size == 0 || size % 64 != 0) return false;
  const size_t page = sysconf(_SC_PAGESIZE);
  const size_t usable = (size + page - 1) / page * page;
  void* mapping =
      mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  uint8_t* const guard = static_cast<uint8_t*>(mapping) + usable;
  if (mprotect(guard, page, PROT_NONE) != 0) {
    munmap(mapping, usable + page);
    return false;
  }
  mapping_ = mapping;
  mapping_size_ = usable + page;
  // Placed at the end of the usable pages, so that the guard follows the last byte.
  data_ = guard - size;
  size_ = size;
  return true;
}

void GuardedBuffer::Release() {
  if (mapping_) munmap(mapping_, mapping_size_);
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
}
