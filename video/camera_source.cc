#include "video/camera_source.h"

#include <algorithm>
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

// What the capture set once asked for a mode: its pixel format, size and rate as the driver
// has them now.
ChosenMode SetMode(const cv::VideoCapture& capture) {
  ChosenMode set;
  set.fourcc = static_cast<uint32_t>(capture.get(cv::CAP_PROP_FOURCC));
  set.width = static_cast<uint32_t>(std::max(capture.get(cv::CAP_PROP_FRAME_WIDTH), 0.0));
  set.height = static_cast<uint32_t>(std::max(capture.get(cv::CAP_PROP_FRAME_HEIGHT), 0.0));
  const double fps = capture.get(cv::CAP_PROP_FPS);
  if (fps > 0) set.fps = fps;
  return set;
}

// Asks the capture for mode: the format first, then the size, which OpenCV sets once both of
// its sides are given, then the rate, which the driver may only take for that format and size.
void AskMode(cv::VideoCapture& capture, const ChosenMode& mode) {
  capture.set(cv::CAP_PROP_FOURCC, mode.fourcc);
  capture.set(cv::CAP_PROP_FRAME_WIDTH, mode.width);
  capture.set(cv::CAP_PROP_FRAME_HEIGHT, mode.height);
  if (mode.fps) capture.set(cv::CAP_PROP_FPS, *mode.fps);
}

}  // namespace

std::unique_ptr<FrameSource> OpenCamera() {
  // Video4Linux directly: the automatic backend choice would also try capture pipelines,
  // which are slow to give up when there is no camera.
  auto capture = std::make_unique<cv::VideoCapture>(-1, cv::CAP_V4L2);
  if (!capture->isOpened()) return nullptr;
  return std::make_unique<CaptureSource>(std::move(capture));
}

OpenedCamera OpenRequestedCamera(const CameraRequest& request, CameraSystem& system) {
  OpenedCamera opened;
  if (!request.device && !request.mode) {
    opened.source = OpenCamera();
    return opened;
  }
  CameraPlan plan;
  if (!PlanCamera(request, system, plan, opened.failure)) return opened;
  opened.path = plan.device.path;
  opened.chosen = plan.chosen;
  // Through the node the plan holds open, never its name again: the name could lead elsewhere
  // by now.
  auto capture = std::make_unique<cv::VideoCapture>(plan.node->CapturePath(), cv::CAP_V4L2);
  plan.node.reset();
  if (!capture->isOpened()) {
    opened.failure.kind = CameraFailure::Kind::kNotOpened;
    opened.failure.path = opened.path;
    opened.failure.chosen = opened.chosen;
    return opened;
  }
  if (opened.chosen) {
    AskMode(*capture, *opened.chosen);
    opened.set = SetMode(*capture);
  }
  opened.source = std::make_unique<CaptureSource>(std::move(capture));
  return opened;
}
