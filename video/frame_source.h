// A source of frames for one capture run: a camera or a video file. Owned by whoever opened
// it; used on one thread.
#ifndef VIDEO_FRAME_SOURCE_H_
#define VIDEO_FRAME_SOURCE_H_

#include <memory>
#include <opencv2/core.hpp>

#include "video/video_failures.h"

/// What asking a source for its next frame gave.
enum class FrameRead {
  /// A frame was delivered.
  kFrame,
  /// The source has no more frames: the end of the file, or a camera that stopped delivering.
  kEnd,
  /// The source failed before its end: the rest of it cannot be read.
  kError,
};

/// Delivers frames in order until the source has no more.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  /// Grabs and decodes the next frame into frame.
  virtual FrameRead NextFrame(cv::Mat& frame) = 0;
  /// Frames per second as the source declares it, or 0 when unknown.
  virtual double FramesPerSecond() const = 0;
  /// Number of frames as the source declares it, or 0 when unknown.
  virtual int FrameCount() const = 0;
  /// When the frame last delivered is shown, in seconds: a file's presentation time from the
  /// start of its stream, a camera's time since its first frame; 0 when the source cannot tell.
  virtual double FrameTime() const { return 0; }
  /// Damaged frames skipped so far, never delivered.
  virtual long SkippedFrames() const { return 0; }
  /// Why the source failed, once NextFrame gave FrameRead::kError.
  virtual ReadFailure Failure() const { return {}; }
};

/// A video file opened as a source, or why it could not be.
struct OpenedVideo {
  /// The source, owned by whoever opened it; null when the file could not be opened.
  std::unique_ptr<FrameSource> source;
  /// Why, when source is null.
  VideoOpenFailure failure = VideoOpenFailure::kNoVideo;
};

#endif  // VIDEO_FRAME_SOURCE_H_
