#include "video/camera_source.h"

#include <chrono>
#include <opencv2/videoio.hpp>
#include <optional>

namespace {

class CaptureSource : public FrameSource {
 public:
  explicit CaptureSource(std::unique_ptr<cv::VideoCapture> capture)
      : capture_(std::move(capture)) {}

  FrameRead NextFrame(cv::Mat& frame) override {
    if (!capture_->read(frame) || frame.empty()) return FrameRead::kEnd;
    const auto now = std::chrono::steady_clock::now();
    if (!first_) first_ = now;
    time_ = std::chrono::duration<double>(now - *first_).count();
    return FrameRead::kFrame;
  }
  // A camera's timestamps start wherever its driver's clock does; the time since the first
  // frame is what a user can join with the run.
  double FrameTime() const override { return time_; }
  double FramesPerSecond() const override {
    const double fps = capture_->get(cv::CAP_PROP_FPS);
    return fps > 0 && fps <= 1000 ? fps : 0;
  }
  int FrameCount() const override {
    const double count = capture_->get(cv::CAP_PROP_FRAME_COUNT);
    return count > 0 && count < 1e9 ? static_cast<int>(count) : 0;
  }

 private:
  std::unique_ptr<cv::VideoCapture> capture_;
  std::optional<std::chrono::steady_clock::time_point> first_;
  double time_ = 0;
};

}  // namespace

std::unique_ptr<FrameSource> OpenCamera() {
  // Video4Linux directly: the automatic backend choice would also try capture pipelines,
  // which are slow to give up when there is no camera.
  auto capture = std::make_unique<cv::VideoCapture>(-1, cv::CAP_V4L2);
  if (!capture->isOpened()) return nullptr;
  return std::make_unique<CaptureSource>(std::move(capture));
}
