// Whether a file was cut short, as its container's own top-level blocks tell: an AVI is a series
// of RIFF chunks, an MP4 or MOV file a series of boxes, each stating its size, so a file cut
// anywhere inside its data leaves a block reaching past its end, while a header that merely
// counts its frames wrong does not. Reads with pread, leaving the descriptor's offset alone;
// any thread.
#ifndef VIDEO_CONTAINER_BLOCKS_H_
#define VIDEO_CONTAINER_BLOCKS_H_

#include <optional>

/// How a container's top-level blocks state their sizes.
enum class BlockLayout {
  /// AVI: "RIFF", a 32-bit little-endian size of the data after it, padded to an even length.
  kRiff,
  /// MP4, MOV: a 32-bit big-endian size that counts the header (1: a 64-bit size follows the
  /// type; 0: up to the end of the file), then a four-letter type.
  kIsoBoxes,
};

/// True when a top-level block of the file open on fd reaches past the file's end. Bytes after
/// the blocks that do not start one (padding, junk) end the walk.
bool BlocksPassTheEnd(int fd, BlockLayout layout);

/// The layout of the file open on fd, as its first bytes tell: kRiff for an AVI ("RIFF", a size,
/// "AVI "), kIsoBoxes for a file that starts with an "ftyp" box (MP4, MOV); none for the others.
[[nodiscard]] std::optional<BlockLayout> LayoutBySignature(int fd);

#endif  // VIDEO_CONTAINER_BLOCKS_H_
