#include "cli/run/single_run.h"

#include <memory>

#include "analysis/runtime/stop_request.h"
#include "cli/batch/archive_run.h"
#include "cli/batch/archive_status.h"
#include "cli/outputs/crop_files.h"
#include "cli/outputs/distinct_files.h"
#include "cli/outputs/json_output.h"
#include "cli/run/frame_loop.h"
#include "cli/run/progress_report.h"
#include "cli/run/run_source.h"
#include "cli/runtime/failure_report.h"
#include "cli/runtime/signals.h"
#include "process/frame_memory.h"
#include "text/progress_messages.h"

using analysis::FrameAnalyser;
using analysis::StopAnalysesWhen;

namespace {

// The crops' files of a run over one source (--recortes), each named as soon as it is written,
// after the input (the camera's as "camara"); null without crops, or, with failure set, when the
// directory cannot be opened.
std::unique_ptr<CropFiles> CropsOf(const CliOptions& options,
                                   std::unique_ptr<OutputDirectory>& directory,
                                   std::optional<Failure>& failure) {
  if (!options.crops) return nullptr;
  directory = OutputDirectory::Open(*options.crops);
  if (!directory) {
    failure = Failure::Directory(*options.crops);
    return nullptr;
  }
  const std::string input = options.camera ? "camara" : options.input;
  return std::make_unique<CropFiles>(*directory, OutputNamesFor(input, options), true);
}

}  // namespace

int RunBatch(const CliOptions& options, const FrameAnalyser& analyse,
             std::optional<int> frames_in_flight) {
  HandleRunSignals();
  // An interrupt ends the frames under analysis too: one may take minutes (analysis/frame_cost.h).
  StopAnalysesWhen(&Interrupted);
  KeepFreedMemoryBetweenFrames();
  if (options.pending) return ListPending(options);
  if (options.report) return ReportStanding(options);
  if (options.directory) return RunArchive(options, analyse);
  const int in_flight = frames_in_flight.value_or(
      FramesInFlightFor(options.mode, options.annotated_video || options.edges_video));
  // A file's decoder is given the frame threads the frames leave room for.
  DecoderThreads decoder;
  const auto frame_threads = [&](const DecodedPicture& picture) {
    decoder = DecoderThreadsFor(CostsOf(options), picture, in_flight);
    return decoder.count;
  };
  RunSource opened = OpenRunSource(options, {frame_threads});
  // A stream's connection given up at an interrupt is no failure.
  if (!opened.source && Interrupted()) return kInterruptedStatus;
  if (!opened.source) return opened.failure ? Fail(*opened.failure) : 1;
  FrameSource* const source = opened.source.get();
  const std::optional<Failure> same_file = CheckDistinctFiles(options);
  if (same_file) return ReportUsageError(FailureMessage(*same_file));
  std::unique_ptr<OutputDirectory> crops_directory;
  std::optional<Failure> no_crops;
  const std::unique_ptr<CropFiles> crops = CropsOf(options, crops_directory, no_crops);
  if (no_crops) return Fail(*no_crops);
  FilesAtPaths files;
  JsonOutput json;
  if (!json.Open(options.json, files)) return Fail(Failure::Write(*options.json, json.error()));
  VideoOutputs videos(source->FramesPerSecond(), files);
  WriteVideosOf(options, videos);
  ProgressReport progress(ExpectedFrames(options, *source), stderr);
  FrameLoop loop(options, *source, json, videos, analyse, in_flight, crops.get(), opened.kind,
                 decoder);
  std::optional<Failure> failure = loop.Run([&progress](long done) { progress.FrameDone(done); });
  // Finished before the summary, so the files are complete when it is printed.
  const std::optional<Failure> unfinished = loop.Finish();
  failure = RunEndFailure(opened, options.inputs.size() > 1 ? "" : options.input,
                          failure ? failure : unfinished, loop.done());
  if (!json.Close() && !failure) failure = Failure::Write(*options.json, json.error());
  if (failure) {
    progress.Erase();
    return Fail(*failure);
  }
  progress.Finish(loop.done(), source->SkippedFrames(), Interrupted() ? kInterruptedNote : "",
                  PassedOverText(source->DroppedFrames(), source->SkippedFiles()));
  return Interrupted() ? kInterruptedStatus : 0;
}
