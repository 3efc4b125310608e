// Opening a video file for FFmpeg's demuxers so that they read that one file and nothing else.
// FFmpeg reads it through its open descriptor, never through a name, and every other file a
// demuxer asks for is refused; only containers that never name other files are accepted, so
// a playlist, a manifest or a concatenation script is refused even when it hides inside a
// file of an accepted kind. Owned by its creator; used on one thread.
#ifndef VIDEO_FFMPEG_INPUT_H_
#define VIDEO_FFMPEG_INPUT_H_

struct AVFormatContext;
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

/// One file open for demuxing, with what its streams hold already read. Several inputs may
/// read one file at once: each reads at an offset of its own.
class FfmpegInput {
 public:
  /// Where the input reads: its descriptor and its own offset in the file.
  struct Place {
    int fd = -1;
    long long offset = 0;
  };

  FfmpegInput() = default;
  FfmpegInput(const FfmpegInput&) = delete;
  FfmpegInput& operator=(const FfmpegInput&) = delete;
  ~FfmpegInput();

  /// Opens the regular file open on fd, read through a duplicate of it (the caller keeps its
  /// own); 0, or FFmpeg's negative error code when no accepted demuxer reads it.
  int Open(int fd);
  /// The open demuxer, owned by this input.
  AVFormatContext* format() const { return format_; }
  /// The input's own descriptor, for reading the file's bytes with pread.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  Place place_;
  AVIOContext* reader_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

#endif  // VIDEO_FFMPEG_INPUT_H_
