// A source of frames for one capture run: a camera or a video file. Owned by whoever opened
// it; used on one thread.
#ifndef VIDEO_FRAME_SOURCE_H_
#define VIDEO_FRAME_SOURCE_H_

#include <opencv2/core.hpp>

/// Delivers frames in order until the source has no more.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  /// Grabs and decodes the next frame into frame; false when there is none (end of file, or a
  /// camera that stopped delivering).
  virtual bool NextFrame(cv::Mat& frame) = 0;
  /// Frames per second as the source declares it, or 0 when unknown.
  virtual double FramesPerSecond() const = 0;
  /// Number of frames as the source declares it, or 0 when unknown.
  virtual int FrameCount() const = 0;
};

#endif  // VIDEO_FRAME_SOURCE_H_
