// The image windows of the headless command: the images shown in a window can be written to
// an MJPG AVI file, one video frame per image; other windows are ignored. Owns its files, which
// are complete once it is destroyed. Used on one thread.
#ifndef CLI_VIDEO_OUTPUTS_H_
#define CLI_VIDEO_OUTPUTS_H_

#include <map>
#include <opencv2/videoio.hpp>
#include <optional>
#include <string>

#include "analysis/analysis_seams.h"

/// True when path ends in ".avi", the only files VideoOutputs writes.
bool IsAviPath(const std::string& path);

/// Writes the images of chosen windows to video files.
class VideoOutputs : public ImageDisplay {
 public:
  /// Files are written at fps frames per second.
  explicit VideoOutputs(double fps) : fps_(fps) {}
  /// Writes window's images to exactly the file at path, an IsAviPath, created at the first
  /// image with that image's size; later images of another size are scaled to it.
  void WriteWindowTo(const std::string& window, const std::string& path);
  void ShowImage(const std::string& window, const cv::Mat& image) override;
  /// The path of a file that could not be created, if any; nothing more is written then.
  const std::optional<std::string>& failed_path() const { return failed_path_; }

 private:
  struct Output {
    std::string path;
    cv::VideoWriter writer;
    cv::Size size;
  };
  bool Open(Output& output, cv::Size size);

  double fps_;
  std::map<std::string, Output> outputs_;
  std::optional<std::string> failed_path_;
};

#endif  // CLI_VIDEO_OUTPUTS_H_
