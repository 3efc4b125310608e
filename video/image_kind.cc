#include "video/image_kind.h"

#include <cstring>

namespace {

bool StartsWith(const uint8_t* bytes, size_t size, const char* signature, size_t length,
                size_t at = 0) {
  return size >= at + length && std::memcmp(bytes + at, signature, length) == 0;
}

}  // namespace

std::optional<ImageKind> ImageKindOf(const uint8_t* bytes, size_t size) {
  if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) return ImageKind::kJpeg;
  if (StartsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8)) return ImageKind::kPng;
  // "BM", then the file's size and two reserved words: the signature alone is too common a
  // pair of letters, so the reserved words must be zero as every writer leaves them.
  if (StartsWith(bytes, size, "BM", 2) && StartsWith(bytes, size, "\0\0\0\0", 4, 6)) {
    return ImageKind::kBmp;
  }
  if (StartsWith(bytes, size, "II*\0", 4) || StartsWith(bytes, size, "MM\0*", 4)) {
    return ImageKind::kTiff;
  }
  if (StartsWith(bytes, size, "RIFF", 4) && StartsWith(bytes, size, "WEBP", 4, 8)) {
    return ImageKind::kWebp;
  }
  return std::nullopt;
}

const char* ImageDemuxer(ImageKind kind) {
  switch (kind) {
    case ImageKind::kJpeg:
      return "jpeg_pipe";
    case ImageKind::kPng:
      return "png_pipe";
    case ImageKind::kBmp:
      return "bmp_pipe";
    case ImageKind::kTiff:
      return "tiff_pipe";
    case ImageKind::kWebp:
      return "webp_pipe";
  }
  return "none";
}
