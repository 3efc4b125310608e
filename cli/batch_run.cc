#include "cli/batch_run.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

#include "analysis/process_frame.h"
#include "cli/json_lines.h"
#include "cli/progress_report.h"
#include "cli/video_outputs.h"
#include "video/capture_source.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// Lets a run stop between frames and close its files; blocked writes resume after the signal.
void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "rectangulos-cli: %s\n", message.c_str());
  return 1;
}

std::string CannotWrite(const std::string& path) {
  if (path == "-") return "No se puede escribir en la salida estándar.";
  return "No se puede escribir el archivo «" + path + "».";
}

// The panel values of the whole run.
class FixedPanel : public AnalysisPanel {
 public:
  FixedPanel(int mode, int slider) : mode_(mode), slider_(slider) {}
  int AnalysisMode() const override { return mode_; }
  int SliderValue() const override { return slider_; }

 private:
  int mode_, slider_;
};

// Where the JSON lines go: standard output, a file, or nowhere.
class JsonOutput {
 public:
  ~JsonOutput() { Close(); }
  // False when the file cannot be created.
  bool Open(const std::optional<std::string>& path) {
    if (!path) return true;
    file_ = *path == "-" ? stdout : std::fopen(path->c_str(), "we");
    return file_ != nullptr;
  }
  bool Write(const std::string& line) { return !file_ || std::fputs(line.c_str(), file_) != EOF; }
  // False when anything written was lost.
  bool Close() {
    if (!file_) return true;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = file_ == stdout || std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed;
  }

 private:
  std::FILE* file_ = nullptr;
};

// Reads, analyses and writes frame after frame until the source ends, the frame limit is
// reached, an output fails or the run is interrupted.
class FrameLoop {
 public:
  FrameLoop(const CliOptions& options, FrameSource& source, JsonOutput& json)
      : options_(options),
        source_(source),
        json_(json),
        panel_(options.mode, options.threshold),
        videos_(source.FramesPerSecond() > 0 ? source.FramesPerSecond() : 25) {
    if (options.annotated_video) videos_.WriteWindowTo(kQuadsWindow, *options.annotated_video);
    if (options.edges_video) videos_.WriteWindowTo(kEdgesWindow, *options.edges_video);
  }

  // The reason it stopped early, or "".
  std::string Run(ProgressReport& progress) {
    cv::Mat captured, upright;
    while (!interrupted && (!options_.max_frames || done_ < *options_.max_frames)) {
      const FrameRead read = source_.NextFrame(captured);
      if (read == FrameRead::kEnd) break;
      if (read == FrameRead::kError) return kDamagedFileMessage;
      // As in the capture loop: OpenCV delivers frames top row first, so this is a plain copy.
      captured.copyTo(upright);
      FrameDetections detections;
      // A failure in the image library (a frame it cannot take) ends the run with a message,
      // and the files are finished as after any other failure.
      try {
        detections = ProcessFrame(upright, panel_, videos_);
      } catch (const std::exception&) {
        return "No se puede analizar el fotograma " + std::to_string(done_) + ".";
      }
      if (videos_.failed_path()) return CannotWrite(*videos_.failed_path());
      if (!json_.Write(DetectionsJsonLine(done_, detections))) return CannotWrite(*options_.json);
      progress.FrameDone(++done_);
    }
    return "";
  }
  long done() const { return done_; }

 private:
  const CliOptions& options_;
  FrameSource& source_;
  JsonOutput& json_;
  FixedPanel panel_;
  VideoOutputs videos_;
  long done_ = 0;
};

long ExpectedFrames(const CliOptions& options, const FrameSource& source) {
  const long count = source.FrameCount();
  if (!options.max_frames) return count;
  return count > 0 ? std::min(count, *options.max_frames) : *options.max_frames;
}

}  // namespace

int RunBatch(const CliOptions& options) {
  const std::unique_ptr<FrameSource> source =
      options.camera ? OpenCamera() : OpenVideoFile(options.input);
  if (!source) return Fail(options.camera ? kNoCameraMessage : kBadFileMessage);
  JsonOutput json;
  if (!json.Open(options.json)) return Fail(CannotWrite(*options.json));
  CatchInterrupts();
  ProgressReport progress(ExpectedFrames(options, *source), stderr);
  std::string failure;
  long done = 0;
  {
    // Destroyed before the summary, so the video files are complete when it is printed.
    FrameLoop loop(options, *source, json);
    failure = loop.Run(progress);
    done = loop.done();
  }
  if (failure.empty() && !json.Close()) failure = CannotWrite(*options.json);
  if (!failure.empty()) {
    progress.Erase();
    return Fail(failure);
  }
  progress.Finish(done, source->SkippedFrames(), interrupted ? "Interrumpido: " : "");
  return interrupted ? kInterruptedStatus : 0;
}
