#include "cli/video_outputs.h"

#include <filesystem>
#include <opencv2/imgproc.hpp>

bool IsAviPath(const std::string& path) {
  const std::filesystem::path extension = std::filesystem::path(path).extension();
  return extension == ".avi" || extension == ".AVI";
}

void VideoOutputs::WriteWindowTo(const std::string& window, const std::string& path) {
  outputs_[window].path = path;
}

void VideoOutputs::ShowImage(const std::string& window, const cv::Mat& image) {
  const auto found = outputs_.find(window);
  if (found == outputs_.end() || failed_path_) return;
  Output& output = found->second;
  if (!output.writer.isOpened() && !Open(output, image.size())) {
    failed_path_ = output.path;
    return;
  }
  if (image.size() == output.size) {
    output.writer.write(image);
    return;
  }
  // Keeps one video frame per analysed frame, in a file every player can read.
  cv::Mat fitted;
  cv::resize(image, fitted, output.size);
  output.writer.write(fitted);
}

bool VideoOutputs::Open(Output& output, cv::Size size) {
  if (!IsAviPath(output.path)) return false;
  // FFmpeg reads a name that begins with "word:" as a protocol ("tcp:", "pipe:"), never an
  // absolute path; the ".avi" ending picks the AVI muxer, which takes the name literally.
  std::error_code no_working_directory;
  const std::string path = std::filesystem::absolute(output.path, no_working_directory).string();
  output.size = size;
  return output.writer.open(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps_,
                            size);
}
