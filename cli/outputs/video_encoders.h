// The JPEG encoding of a run's video images, done where each frame is analysed (on the
// pipeline's threads, cli/run/analysis_pipeline.h) so that the thread writing the files only
// appends finished bytes, and a frame's videos are encoded side by side on OpenCV's pool. The
// encoders are kept from frame to frame, one per video for each frame being encoded at once, up to
// kEncodersPerVideo (a frame waits for one beyond that); every encoder makes the same bytes
// from the same image, so which one a frame gets does not matter.
//
// Start is called once, before any Encode; Encode may then run on several threads at once.
#ifndef CLI_OUTPUTS_VIDEO_ENCODERS_H_
#define CLI_OUTPUTS_VIDEO_ENCODERS_H_

#include <array>
#include <condition_variable>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "cli/outputs/frame_writers.h"
#include "cli/outputs/jpeg_encoder.h"
#include "locks/mutex.h"
#include "rectangulos/analysis.h"

/// Encoders a video keeps at most: two keep two cores encoding, and each takes 13 bytes a pixel.
constexpr int kEncodersPerVideo = 2;

/// Encodes a frame's images for the videos written.
class VideoEncoders {
 public:
  /// For the annotated video, the edge video, or both.
  VideoEncoders(bool annotated, bool edges);
  /// The videos written.
  int count() const { return wanted_[0] + wanted_[1]; }
  /// Fixes the videos' frame size (the first frame's).
  void Start(cv::Size size) { size_ = size; }
  /// Encodes found's images of the videos written into videos, those of another size scaled to
  /// the videos'; an image the analysis did not draw stays empty.
  void Encode(const rectangulos::FrameAnalysis& found, FrameVideos& videos);

 private:
  // The encoders of one video: how many were made, and those not in use.
  struct Encoders {
    Mutex mutex;
    std::condition_variable returned;
    int made GUARDED_BY(mutex) = 0;
    std::vector<std::unique_ptr<JpegEncoder>> idle GUARDED_BY(mutex);
  };
  void EncodeImage(VideoKind kind, const cv::Mat& image, VideoImage& video);
  /// An idle encoder of video, or a new one while fewer than kEncodersPerVideo were made (null
  /// when it cannot be made); waits for one otherwise.
  std::unique_ptr<JpegEncoder> Take(Encoders& video);
  void Return(Encoders& video, std::unique_ptr<JpegEncoder> encoder);

  std::array<bool, 2> wanted_;
  cv::Size size_;
  std::array<Encoders, 2> encoders_;
};

#endif  // CLI_OUTPUTS_VIDEO_ENCODERS_H_
