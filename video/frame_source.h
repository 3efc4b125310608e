// A source of frames for one capture run: a camera, a video file, a network stream, or a
// sequence of still images. Owned by whoever opened it; used on one thread.
#ifndef VIDEO_FRAME_SOURCE_H_
#define VIDEO_FRAME_SOURCE_H_

#include <memory>
#include <opencv2/core.hpp>
#include <string>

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
  [[nodiscard]] virtual FrameRead NextFrame(cv::Mat& frame) = 0;
  /// Frames per second as the source declares it, or 0 when unknown.
  virtual double FramesPerSecond() const = 0;
  /// Number of frames as the source declares it, or 0 when unknown.
  virtual int FrameCount() const = 0;
  /// When the frame last delivered is shown, in seconds: a file's presentation time from the
  /// start of its stream, a camera's time since its first frame; 0 when the source cannot tell.
  virtual double FrameTime() const { return 0; }
  /// Damaged frames skipped so far, never delivered (for images: damaged images).
  virtual long SkippedFrames() const { return 0; }
  /// Frames of a live source decoded but never delivered, because the caller had not taken
  /// the one before when a newer one came.
  virtual long DroppedFrames() const { return 0; }
  /// Files passed over so far because they are no image: other files, folders, links.
  virtual long SkippedFiles() const { return 0; }
  /// The name of the file the frame last delivered came from, for sources of still images;
  /// empty for the others.
  virtual std::string FrameName() const { return {}; }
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
