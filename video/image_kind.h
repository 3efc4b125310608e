// Telling an image file's kind from its first bytes, as viewers do, rather than from its name:
// a JPEG named ".png" is read as the JPEG it is, a text file named ".jpg" is no image. Pure
// functions; any thread.
#ifndef VIDEO_IMAGE_KIND_H_
#define VIDEO_IMAGE_KIND_H_

#include <cstddef>
#include <cstdint>
#include <optional>

/// The kinds of still image read.
enum class ImageKind { kJpeg, kPng, kBmp, kTiff, kWebp };

/// The bytes that tell every kind apart.
inline constexpr size_t kImageSignatureBytes = 12;

/// The kind whose signature the file's first bytes (size of them) start with; nothing for any
/// other file.
std::optional<ImageKind> ImageKindOf(const uint8_t* bytes, size_t size);

/// The FFmpeg demuxer that reads an image of the kind, and no other.
const char* ImageDemuxer(ImageKind kind);

#endif  // VIDEO_IMAGE_KIND_H_
