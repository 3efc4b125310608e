#include "video/exif_orientation.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kUpright = 1;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
// The most segments, chunks and directory entries looked at before giving up.
constexpr int kMostBlocks = 256;

// The bytes of the file from offset, as many as asked; shorter at the end of the file.
std::string ReadAt(int fd, uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t read = pread(fd, bytes.data() + got, size - got, offset + got);
    if (read <= 0) break;
    got += read;
  }
  bytes.resize(got);
  return bytes;
}

uint32_t BigEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The orientation in the TIFF structure (an EXIF block is one) that starts at base in the file
// and is length bytes long: its first directory's entry for the tag.
int OrientationInTiff(int fd, uint64_t base, uint64_t length) {
  const std::string header = ReadAt(fd, base, 8);
  if (header.size() < 8 || length < 8) return kUpright;
  const bool little = header.compare(0, 4, "II*\0", 4) == 0;
  if (!little && header.compare(0, 4, "MM\0*", 4) != 0) return kUpright;
  const auto number = [little](const std::string& bytes, size_t at, int size) {
    return little ? LittleEndian(bytes, at, size) : BigEndian(bytes, at, size);
  };
  const uint64_t directory = number(header, 4, 4);
  const std::string count_bytes = ReadAt(fd, base + directory, 2);
  if (directory + 2 > length || count_bytes.size() < 2) return kUpright;
  const uint64_t count = std::min<uint64_t>(number(count_bytes, 0, 2), kMostBlocks);
  const uint64_t entries_length = std::min(count * 12, length - directory - 2);
  const std::string entries = ReadAt(fd, base + directory + 2, entries_length);
  for (size_t at = 0; at + 12 <= entries.size(); at += 12) {
    if (number(entries, at, 2) != kOrientationTag) continue;
    if (number(entries, at + 2, 2) != kShortType || number(entries, at + 4, 4) != 1) break;
    const uint32_t value = number(entries, at + 8, 2);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : kUpright;
  }
  return kUpright;
}

// A JPEG's segments up to its scan: the APP1 segment that starts "Exif\0\0".
int OrientationInJpeg(int fd) {
  uint64_t at = 2;
  for (int i = 0; i < kMostBlocks; ++i) {
    const std::string marker = ReadAt(fd, at, 4);
    if (marker.size() < 4 || static_cast<uint8_t>(marker[0]) != 0xFF) return kUpright;
    const uint8_t kind = marker[1];
    if (kind == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (kind == 0xDA || kind == 0xD9) return kUpright;
    const uint32_t length = BigEndian(marker, 2, 2);
    if (length < 2) return kUpright;
    if (kind == 0xE1 && length >= 8 && ReadAt(fd, at + 4, 6) == std::string("Exif\0\0", 6)) {
      return OrientationInTiff(fd, at + 10, length - 8);
    }
    at += 2 + length;
  }
  return kUpright;
}

// A PNG's chunks before its image data: the eXIf chunk.
int OrientationInPng(int fd) {
  uint64_t at = 8;
  for (int i = 0; i < kMostBlocks; ++i) {
    const std::string header = ReadAt(fd, at, 8);
    if (header.size() < 8) return kUpright;
    const uint32_t length = BigEndian(header, 0, 4);
    const std::string type = header.substr(4);
    if (type == "eXIf") return OrientationInTiff(fd, at + 8, length);
    if (type == "IDAT" || type == "IEND") return kUpright;
    at += 12 + uint64_t{length};
  }
  return kUpright;
}

// A WebP's chunks: the EXIF chunk, which some writers start with "Exif\0\0".
int OrientationInWebp(int fd) {
  uint64_t at = 12;
  for (int i = 0; i < kMostBlocks; ++i) {
    const std::string header = ReadAt(fd, at, 8);
    if (header.size() < 8) return kUpright;
    const uint32_t length = LittleEndian(header, 4, 4);
    if (header.compare(0, 4, "EXIF") == 0) {
      const bool prefixed = ReadAt(fd, at + 8, 6) == std::string("Exif\0\0", 6);
      return prefixed && length >= 6 ? OrientationInTiff(fd, at + 14, length - 6)
                                     : OrientationInTiff(fd, at + 8, length);
    }
    at += 8 + uint64_t{length} + (length & 1);
  }
  return kUpright;
}

}  // namespace

int ExifOrientation(int fd, ImageKind kind) {
  switch (kind) {
    case ImageKind::kJpeg:
      return OrientationInJpeg(fd);
    case ImageKind::kPng:
      return OrientationInPng(fd);
    case ImageKind::kWebp:
      return OrientationInWebp(fd);
    case ImageKind::kTiff:
      return OrientationInTiff(fd, 0, UINT32_MAX);
    case ImageKind::kBmp:
      return kUpright;
  }
  return kUpright;
}
