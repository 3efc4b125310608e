// Memory for FFmpeg to write into, followed by a page that cannot be touched: a write past the
// end stops the program at once with SIGSEGV instead of corrupting the heap. AddressSanitizer
// cannot see such writes, since FFmpeg's assembly is not instrumented. Owned by its creator;
// used on one thread.
#ifndef VIDEO_GUARDED_BUFFER_H_
#define VIDEO_GUARDED_BUFFER_H_

#include <cstddef>
#include <cstdint>

/// A block of bytes whose end touches an inaccessible page, reused while the size fits.
class GuardedBuffer {
 public:
  GuardedBuffer() = default;
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer();

  /// Makes the buffer exactly size bytes long, a multiple of 64, so that it starts 64-byte
  /// aligned; false when the memory cannot be had. The contents are not kept.
  [[nodiscard]] bool Resize(size_t size);
  /// The first byte; the last is data() + size() - 1, and the next one is guarded.
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();

  void* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

#endif  // VIDEO_GUARDED_BUFFER_H_
