// The videos of the headless command: the annotated frames and the edge images of the
// analysis, each kind to an MJPG AVI file when asked, one video frame per analysed frame, from
// images already encoded (cli/outputs/video_encoders.h). A frame
// goes to the files in two steps, room first and then the images, so that a run can write a
// frame to every output or to none. Owns its files, which are finished (playable, with every
// frame written) once Finish is called or it is destroyed. Used on one thread.
#ifndef CLI_OUTPUTS_VIDEO_OUTPUTS_H_
#define CLI_OUTPUTS_VIDEO_OUTPUTS_H_

#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/outputs/avi_path.h"
#include "cli/outputs/avi_writer.h"
#include "cli/outputs/frame_writers.h"
#include "cli/outputs/output_files.h"

/// Writes the images of the chosen kinds to video files.
class VideoOutputs : public VideoSink {
 public:
  /// Files are written at the source's rate, source_fps frames a second, when it is plausible
  /// (1 to 1000), and at 25 otherwise (unknown, or a still shown for minutes); they are made
  /// and removed through files, which must outlive this.
  VideoOutputs(double source_fps, OutputFileMaker& files);
  /// Writes the images of kind to exactly the file at path, an IsAviPath, created at the first
  /// frame with that frame's image size.
  void WriteKindTo(VideoKind kind, const std::string& path);
  /// Keeps the image as the next frame of the video of its kind, if one is written; an image
  /// that could not be encoded fails the video.
  void KeepImage(VideoKind kind, VideoImage image) override;
  /// Takes room in each file for the image kept for it, creating the file at its first frame;
  /// false when a file cannot be created or has no more room (a full disk).
  [[nodiscard]] bool ReserveFrame() override;
  /// Writes the images kept into the room taken for them; false when a file could not be
  /// written.
  [[nodiscard]] bool WriteFrame() override;
  /// Finishes every file; false when one could not be finished.
  [[nodiscard]] bool Finish() override;
  /// The path of the first file that failed, if any; nothing more is written to it then.
  const std::optional<std::string>& failed_path() const override { return failed_path_; }
  /// The system's cause (an errno value) of that failure, 0 when unknown.
  int failed_error() const override { return failed_error_; }

 private:
  struct Output {
    std::string path;
    std::unique_ptr<AviWriter> writer;
    cv::Size size;
    // The JPEG of the image kept for the next frame; empty when none.
    std::vector<uchar> image;
  };
  /// Takes output as the failed one, for error, unless one failed before; false.
  bool Fail(const Output& output, int error);

  double fps_;
  OutputFileMaker& files_;
  std::map<VideoKind, Output> outputs_;
  std::optional<std::string> failed_path_;
  int failed_error_ = 0;
};

#endif  // CLI_OUTPUTS_VIDEO_OUTPUTS_H_
