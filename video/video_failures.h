// Why a video file could not be opened or read to its end, as values: the programs turn them
// into messages (text/video_messages.h). Plain values; any thread.
#ifndef VIDEO_VIDEO_FAILURES_H_
#define VIDEO_VIDEO_FAILURES_H_

/// Why a file could not be opened as a video.
enum class VideoOpenFailure {
  /// Not a regular file (a pipe, a device), or no video of an accepted container whose first
  /// frame decodes.
  kNoVideo,
  /// Nothing at that path: no such file, or a part of the path that is no folder.
  kNoSuchFile,
  /// A folder.
  kFolder,
  /// A video whose data ends before its first frame: the file was cut.
  kCut,
  /// The file may not be read by this user.
  kNoPermission,
  /// A container with no moving picture: sound, a cover picture or other data only.
  kNoVideoStream,
  /// Its pictures are over kMaxPicturePixels (video/ffmpeg_input.h).
  kTooLarge,
  /// Memory ran out while opening it.
  kNoMemory,
};

/// Why a source stopped before its end, once it gave FrameRead::kError.
struct ReadFailure {
  enum class Kind {
    /// The rest of the file cannot be read.
    kDamaged,
    /// The file was cut: its data ends before the frames its container declares.
    kCut,
    /// Memory ran out while decoding.
    kNoMemory,
  };
  Kind kind = Kind::kDamaged;
  /// For kCut: the frames the file holds and the frames its container declares.
  long frames_held = 0;
  long frames_declared = 0;
};

#endif  // VIDEO_VIDEO_FAILURES_H_
