#include "cli/outputs/video_outputs.h"

#include <cerrno>
#include <utility>

namespace {

constexpr double kDefaultFps = 25;

}  // namespace

VideoOutputs::VideoOutputs(double source_fps, OutputFileMaker& files)
    : fps_(source_fps >= 1 && source_fps <= 1000 ? source_fps : kDefaultFps), files_(files) {}

void VideoOutputs::WriteKindTo(VideoKind kind, const std::string& path) {
  outputs_[kind].path = path;
}

void VideoOutputs::KeepImage(VideoKind kind, VideoImage image) {
  const auto found = outputs_.find(kind);
  if (found == outputs_.end()) return;
  Output& output = found->second;
  if (image.failed) Fail(output, ENOMEM);
  if (image.jpeg.empty()) return;
  if (output.size.empty()) output.size = image.size;
  output.image = std::move(image.jpeg);
}

bool VideoOutputs::ReserveFrame() {
  if (failed_path_) return false;
  for (auto& [kind, output] : outputs_) {
    if (output.image.empty()) continue;
    if (!output.writer && IsAviPath(output.path)) {
      output.writer = AviWriter::Create(files_, output.path, output.size, fps_);
      if (!output.writer) return Fail(output, errno);
    }
    if (!output.writer || !output.writer->Reserve(output.image.size())) {
      return Fail(output, output.writer ? output.writer->error() : 0);
    }
  }
  return true;
}

bool VideoOutputs::WriteFrame() {
  for (auto& [kind, output] : outputs_) {
    if (output.image.empty()) continue;
    if (!output.writer->Write(output.image)) return Fail(output, output.writer->error());
    output.image.clear();
  }
  return true;
}

bool VideoOutputs::Finish() {
  bool finished = true;
  for (auto& [kind, output] : outputs_) {
    if (output.writer && !output.writer->Finish()) finished = Fail(output, output.writer->error());
  }
  return finished;
}

bool VideoOutputs::Fail(const Output& output, int error) {
  if (!failed_path_) {
    failed_path_ = output.path;
    failed_error_ = error;
  }
  return false;
}
