// Opening a video file for FFmpeg's demuxers so that they read that one file and nothing else.
// FFmpeg reads it through its open descriptor, never through a name, and every other file a
// demuxer asks for is refused; only containers that never name other files are accepted, so
// a playlist, a manifest or a concatenation script is refused even when it hides inside a
// file of an accepted kind. Owned by its creator (the decoder that reads it); used on one
// thread.
#ifndef VIDEO_FFMPEG_INPUT_H_
#define VIDEO_FFMPEG_INPUT_H_

#include <optional>

#include "video/container_blocks.h"
#include "video/demuxed_input.h"

struct AVIOContext;

/// The demuxers a file may be read with: ordinary single-file containers, raw streams and
/// single images, as FFmpeg names them.
extern const char* const kSingleFileFormats;

/// The largest picture decoded, in pixels: the area of 7680 × 4320, in either orientation or
/// any other shape. Larger ones (decompression bombs among them) are refused.
inline constexpr long kMaxPicturePixels = 7680L * 4320;

/// The limit FFmpeg's decoders are given. They count a picture's padding with it (rows rounded
/// up to 64 pixels, heights to whole blocks), which would refuse pictures of exactly the area
/// or just under it; a quarter more covers that padding for any picture whose sides add up to
/// less than 129,000 pixels. The exact limit is held on each decoded picture's own size.
inline constexpr long kMaxPaddedPicturePixels = kMaxPicturePixels + kMaxPicturePixels / 4;

/// The parts of the pictures demuxer's reading open streams with: its probes and the first
/// pictures it decodes keep to kMaxPaddedPicturePixels. 0 or FFmpeg's error code.
[[nodiscard]] int ReadStreamInfo(AVFormatContext* format);

/// Whatever a demuxer asks to open besides its input (a playlist's entries, a manifest's
/// segments, a script's files, a reference in a QuickTime movie): refused. For
/// AVFormatContext::io_open.
int RefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, struct AVDictionary**);

/// One file open for demuxing, with what its streams hold already read. Several inputs may
/// read one file at once: each reads at an offset of its own.
class FfmpegInput : public DemuxedInput {
 public:
  /// Where the input reads: its descriptor and its own offset in the file.
  struct Place {
    int fd = -1;
    long long offset = 0;
  };

  FfmpegInput() = default;
  FfmpegInput(const FfmpegInput&) = delete;
  FfmpegInput& operator=(const FfmpegInput&) = delete;
  ~FfmpegInput() override;

  /// Opens the regular file open on fd, read through a duplicate of it (the caller keeps its
  /// own), with one of the demuxers named in formats (FFmpeg's comma-separated names); 0, or
  /// FFmpeg's negative error code when none of them reads it.
  [[nodiscard]] int Open(int fd, const char* formats = kSingleFileFormats);
  AVFormatContext* format() const override { return format_; }
  int FileDescriptor() const override { return fd_; }
  /// The end of the file, or: a file cut short (its container counts more packets than were
  /// read and its blocks reach past its end), memory run out, damage.
  std::optional<ReadFailure> WhyStopped(int error, int stream, long packets_read) const override;

 private:
  int fd_ = -1;
  Place place_;
  AVIOContext* reader_ = nullptr;
  AVFormatContext* format_ = nullptr;
  // How the container's blocks tell their sizes, when it counts its frames exactly.
  std::optional<BlockLayout> layout_;
};

#endif  // VIDEO_FFMPEG_INPUT_H_
