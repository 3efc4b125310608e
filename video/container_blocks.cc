#include "video/container_blocks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// One block: its bytes, header included, and the padding after it.
struct Block {
  uint64_t size = 0;
  uint64_t padding = 0;
};

bool ReadAt(int fd, uint64_t at, unsigned char* bytes, size_t count) {
  return pread(fd, bytes, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
}

uint64_t Number(const unsigned char* bytes, int count, bool big_endian) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[big_endian ? i : count - 1 - i];
  return value;
}

// The RIFF chunk at offset at; size 0 when none starts there.
Block RiffChunkAt(int fd, uint64_t at) {
  unsigned char header[8];
  if (!ReadAt(fd, at, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0) return {};
  const uint64_t data = Number(header + 4, 4, false);
  return {8 + data, data & 1};
}

bool IsBoxType(const unsigned char* type) {
  for (int i = 0; i < 4; ++i) {
    if (type[i] < 0x20 || type[i] > 0x7e) return false;
  }
  return true;
}

// The box at offset at in a file of end bytes; size 0 when none starts there.
Block BoxAt(int fd, uint64_t at, uint64_t end) {
  unsigned char header[16];
  if (!ReadAt(fd, at, header, 8) || !IsBoxType(header + 4)) return {};
  uint64_t size = Number(header, 4, true);
  if (size == 0) return {end - at, 0};
  if (size == 1) {
    if (!ReadAt(fd, at + 8, header + 8, 8)) return {};
    size = Number(header + 8, 8, true);
    if (size < 16) return {};
  }
  return {size < 8 ? 0 : size, 0};
}

}  // namespace

bool BlocksPassTheEnd(int fd, BlockLayout layout) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  const uint64_t end = info.st_size;
  for (uint64_t at = 0; at < end;) {
    const Block block = layout == BlockLayout::kRiff ? RiffChunkAt(fd, at) : BoxAt(fd, at, end);
    if (block.size == 0) return false;
    if (block.size > end - at) return true;
    at += block.size + block.padding;
  }
  return false;
}

std::optional<BlockLayout> LayoutBySignature(int fd) {
  unsigned char start[12];
  if (!ReadAt(fd, 0, start, sizeof start)) return std::nullopt;
  if (std::memcmp(start, "RIFF", 4) == 0 && std::memcmp(start + 8, "AVI ", 4) == 0) {
    return BlockLayout::kRiff;
  }
  if (std::memcmp(start + 4, "ftyp", 4) == 0) return BlockLayout::kIsoBoxes;
  return std::nullopt;
}
