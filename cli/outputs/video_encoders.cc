#include "cli/outputs/video_encoders.h"

#include <opencv2/imgproc.hpp>
#include <utility>

using rectangulos::FrameAnalysis;

VideoEncoders::VideoEncoders(bool annotated, bool edges) : wanted_{annotated, edges} {}

void VideoEncoders::Encode(const FrameAnalysis& found, FrameVideos& videos) {
  const cv::Mat* images[] = {&found.annotated, &found.edges};
  std::vector<VideoKind> kinds;
  for (const VideoKind kind : {VideoKind::kAnnotated, VideoKind::kEdges}) {
    const int index = static_cast<int>(kind);
    videos[index] = VideoImage{};
    if (wanted_[index] && !images[index]->empty()) kinds.push_back(kind);
  }
  cv::parallel_for_(cv::Range(0, static_cast<int>(kinds.size())), [&](const cv::Range& range) {
    for (int i = range.start; i < range.end; ++i) {
      const int index = static_cast<int>(kinds[i]);
      EncodeImage(kinds[i], *images[index], videos[index]);
    }
  });
}

void VideoEncoders::EncodeImage(VideoKind kind, const cv::Mat& image, VideoImage& video) {
  // One video frame per analysed frame, in a file every player can read. The edge image is
  // grey stored as BGR, so its first channel is all of it, and the encoder takes grey faster.
  cv::Mat pixels = image;
  if (kind == VideoKind::kEdges && image.channels() == 3) cv::extractChannel(image, pixels, 0);
  cv::Mat fitted = pixels;
  if (pixels.size() != size_) cv::resize(pixels, fitted, size_);
  Encoders& encoders = encoders_[static_cast<int>(kind)];
  std::unique_ptr<JpegEncoder> encoder = Take(encoders);
  video.size = size_;
  // The encoder fails only when it cannot have its buffers.
  video.failed = !encoder || !encoder->Encode(fitted, video.jpeg);
  if (encoder) Return(encoders, std::move(encoder));
}

std::unique_ptr<JpegEncoder> VideoEncoders::Take(Encoders& video) {
  MutexLock lock(video.mutex);
  while (video.idle.empty() && video.made >= kEncodersPerVideo) lock.Wait(video.returned);
  if (video.idle.empty()) {
    std::unique_ptr<JpegEncoder> made = JpegEncoder::Create(size_);
    video.made += made != nullptr;
    return made;
  }
  std::unique_ptr<JpegEncoder> encoder = std::move(video.idle.back());
  video.idle.pop_back();
  return encoder;
}

void VideoEncoders::Return(Encoders& video, std::unique_ptr<JpegEncoder> encoder) {
  {
    const MutexLock lock(video.mutex);
    video.idle.push_back(std::move(encoder));
  }
  video.returned.notify_one();
}
