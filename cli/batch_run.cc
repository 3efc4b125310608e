#include "cli/batch_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/camera_module.h"
#include "cli/distinct_files.h"
#include "cli/json_lines.h"
#include "cli/json_output.h"
#include "cli/progress_report.h"
#include "cli/signals.h"
#include "cli/video_outputs.h"
#include "video/camera_source.h"
#include "video/file_source.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "rectangulos-cli: %s\n", message.c_str());
  return 1;
}

std::string CannotWrite(const std::string& path) {
  if (path == "-") return "No se puede escribir en la salida estándar.";
  return "No se puede escribir el archivo «" + path + "».";
}

// Reads, analyses and writes frame after frame until the source ends, the frame limit is
// reached, an output fails or the run is interrupted. A frame reaches every output or none:
// the videos take room for it before its JSON line is written, and get it after.
class FrameLoop {
 public:
  FrameLoop(const CliOptions& options, FrameSource& source, JsonOutput& json,
            const FrameAnalyser& analyse)
      : options_(options),
        source_(source),
        json_(json),
        analyse_(analyse),
        videos_(source.FramesPerSecond()) {
    if (options.annotated_video)
      videos_.WriteKindTo(VideoKind::kAnnotated, *options.annotated_video);
    if (options.edges_video) videos_.WriteKindTo(VideoKind::kEdges, *options.edges_video);
  }

  // The reason it stopped early, or "".
  std::string Run(ProgressReport& progress) {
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
      progress.FrameDone(++done_);
    }
    return "";
  }

  // Finishes the videos; the reason when one could not be, or "".
  std::string Finish() { return videos_.Finish() ? "" : CannotWrite(*videos_.failed_path()); }

  long done() const { return done_; }

 private:
  const CliOptions& options_;
  FrameSource& source_;
  JsonOutput& json_;
  const FrameAnalyser& analyse_;
  VideoOutputs videos_;
  long done_ = 0;
};

long ExpectedFrames(const CliOptions& options, const FrameSource& source) {
  const long count = source.FrameCount();
  if (!options.max_frames) return count;
  return count > 0 ? std::min(count, *options.max_frames) : *options.max_frames;
}

}  // namespace

int RunBatch(const CliOptions& options, const FrameAnalyser& analyse) {
  HandleRunSignals();
  const std::unique_ptr<FrameSource> source =
      options.camera ? OpenCameraInModule() : OpenVideoFile(options.input);
  if (!source) return Fail(options.camera ? kNoCameraMessage : kBadFileMessage);
  const std::string same_file = CheckDistinctFiles(options);
  if (!same_file.empty()) return ReportUsageError(same_file);
  JsonOutput json;
  if (!json.Open(options.json)) return Fail(CannotWrite(*options.json));
  ProgressReport progress(ExpectedFrames(options, *source), stderr);
  FrameLoop loop(options, *source, json, analyse);
  std::string failure = loop.Run(progress);
  // Finished before the summary, so the files are complete when it is printed.
  const std::string unfinished = loop.Finish();
  if (failure.empty()) failure = unfinished;
  if (!json.Close() && failure.empty()) failure = CannotWrite(*options.json);
  if (!failure.empty()) {
    progress.Erase();
    return Fail(failure);
  }
  progress.Finish(loop.done(), source->SkippedFrames(), Interrupted() ? "Interrumpido: " : "");
  return Interrupted() ? kInterruptedStatus : 0;
}
