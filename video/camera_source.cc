#include "video/camera_source.h"

#include <opencv2/videoio.hpp>

namespace {

class CaptureSource : public FrameSource {
 public:
  explicit CaptureSource(std::unique_ptr<cv::VideoCapture> capture)
      : capture_(std::move(capture)) {}

  FrameRead NextFrame(cv::Mat& frame) override {
    return capture_->read(frame) && !frame.empty() ? FrameRead::kFrame : FrameRead::kEnd;
  }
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
};

}  // namespace

std::unique_ptr<FrameSource> OpenCamera() {
  // Video4Linux directly: the automatic backend choice would also try capture pipelines,
  // which are slow to give up when there is no camera.
  auto capture = std::make_unique<cv::VideoCapture>(-1, cv::CAP_V4L2);
  if (!capture->isOpened()) return nullptr;
  return std::make_unique<CaptureSource>(std::move(capture));
}
