#include "cli/batch_run.h"

#include <cstdio>
#include <memory>

#include "analysis/frame_memory.h"
#include "cli/archive_run.h"
#include "cli/camera_module.h"
#include "cli/distinct_files.h"
#include "cli/frame_loop.h"
#include "cli/json_output.h"
#include "cli/progress_report.h"
#include "cli/signals.h"
#include "text/video_messages.h"
#include "video/camera_source.h"
#include "video/file_source.h"
#include "video/read_ahead_source.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "rectangulos-cli: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunBatch(const CliOptions& options, const FrameAnalyser& analyse,
             std::optional<int> frames_in_flight) {
  HandleRunSignals();
  KeepFreedMemoryBetweenFrames();
  if (options.directory) return RunArchive(options, analyse);
  OpenedVideo opened =
      options.camera ? OpenedVideo{OpenCameraInModule()} : ReadAhead(OpenVideoFile(options.input));
  const std::unique_ptr<FrameSource> source = std::move(opened.source);
  if (!source) return Fail(options.camera ? kNoCameraMessage : OpenFailureMessage(opened.failure));
  const std::string same_file = CheckDistinctFiles(options);
  if (!same_file.empty()) return ReportUsageError(same_file);
  FilesAtPaths files;
  JsonOutput json;
  if (!json.Open(options.json, files)) return Fail(CannotWrite(*options.json, json.error()));
  ProgressReport progress(ExpectedFrames(options, *source), stderr);
  FrameLoop loop(options, *source, json, files, analyse,
                 frames_in_flight.value_or(FramesInFlightFor(options.mode)));
  std::string failure = loop.Run([&progress](long done) { progress.FrameDone(done); });
  // Finished before the summary, so the files are complete when it is printed.
  const std::string unfinished = loop.Finish();
  if (failure.empty()) failure = unfinished;
  if (!json.Close() && failure.empty()) failure = CannotWrite(*options.json, json.error());
  if (!failure.empty()) {
    progress.Erase();
    return Fail(failure);
  }
  progress.Finish(loop.done(), source->SkippedFrames(), Interrupted() ? "Interrumpido: " : "");
  return Interrupted() ? kInterruptedStatus : 0;
}
