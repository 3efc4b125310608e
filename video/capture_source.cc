#include "video/capture_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/videoio.hpp>

#include "video/ffmpeg_decoder.h"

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
    return fps > 0 && fps < 1000 ? fps : 0;
  }
  int FrameCount() const override {
    const double count = capture_->get(cv::CAP_PROP_FRAME_COUNT);
    return count > 0 && count < 1e9 ? static_cast<int>(count) : 0;
  }

 private:
  std::unique_ptr<cv::VideoCapture> capture_;
};

std::unique_ptr<FrameSource> Wrap(std::unique_ptr<cv::VideoCapture> capture) {
  if (!capture->isOpened()) return nullptr;
  return std::make_unique<CaptureSource>(std::move(capture));
}

// A file descriptor closed when it goes out of scope.
struct OpenFile {
  int fd;
  // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer.
  explicit OpenFile(const std::string& path)
      : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::unique_ptr<FrameSource> OpenCamera() {
  // Video4Linux directly: the automatic backend choice would also try capture pipelines,
  // which are slow to give up when there is no camera.
  return Wrap(std::make_unique<cv::VideoCapture>(-1, cv::CAP_V4L2));
}

std::unique_ptr<FrameSource> OpenVideoFile(const std::string& path) {
  const OpenFile file(path);
  struct stat info;
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // FFmpeg reads the file through the descriptor just opened, so nothing in the name (a
  // "%02d", a "proto:" prefix, a pipeline text) can make it open anything else.
  return OpenFfmpegDecoder(file.fd);
}
