#include "cli/frame_loop.h"

#include <algorithm>

#include "cli/json_lines.h"
#include "cli/signals.h"
#include "video/file_source.h"

std::string CannotWrite(const std::string& path) {
  if (path == "-") return "No se puede escribir en la salida estándar.";
  return "No se puede escribir el archivo «" + path + "».";
}

long ExpectedFrames(const CliOptions& options, const FrameSource& source) {
  const long count = source.FrameCount();
  if (!options.max_frames) return count;
  return count > 0 ? std::min(count, *options.max_frames) : *options.max_frames;
}

FrameLoop::FrameLoop(const CliOptions& options, FrameSource& source, JsonOutput& json,
                     const FrameAnalyser& analyse)
    : options_(options),
      source_(source),
      json_(json),
      analyse_(analyse),
      videos_(source.FramesPerSecond()) {
  if (options.annotated_video) videos_.WriteKindTo(VideoKind::kAnnotated, *options.annotated_video);
  if (options.edges_video) videos_.WriteKindTo(VideoKind::kEdges, *options.edges_video);
}

std::string FrameLoop::Run(const std::function<void(long)>& frame_done) {
  cv::Mat frame;
  while (!Interrupted() && (!options_.max_frames || done_ < *options_.max_frames)) {
    // The sources deliver every frame top row first, so it is analysed as it comes.
    const FrameRead read = source_.NextFrame(frame);
    if (read == FrameRead::kEnd) break;
    if (read == FrameRead::kError) return kDamagedFileMessage;
    FrameAnalysis found;
    // A failure in the image library (a frame it cannot take) ends the run with a message,
    // and the files are finished as after any other failure.
    try {
      found = analyse_(frame, {options_.mode, options_.threshold});
    } catch (const std::exception&) {
      return "No se puede analizar el fotograma " + std::to_string(done_) + ".";
    }
    videos_.KeepImage(VideoKind::kAnnotated, found.annotated);
    if (!found.edges.empty()) videos_.KeepImage(VideoKind::kEdges, found.edges);
    if (!videos_.ReserveFrame()) return CannotWrite(*videos_.failed_path());
    if (!json_.Write(DetectionsJsonLine(done_, found))) {
      return Interrupted() ? "" : CannotWrite(*options_.json);
    }
    if (!videos_.WriteFrame()) return CannotWrite(*videos_.failed_path());
    frame_done(++done_);
  }
  return "";
}

std::string FrameLoop::Finish() {
  return videos_.Finish() ? "" : CannotWrite(*videos_.failed_path());
}
