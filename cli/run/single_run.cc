#include "cli/run/single_run.h"

#include <memory>

#include "analysis/runtime/stop_request.h"
#include "cli/batch/archive_run.h"
#include "cli/batch/archive_status.h"
#include "cli/outputs/crop_files.h"
#include "cli/outputs/distinct_files.h"
// For ReportUsageError alone: an output that is the input is a wrong command line.
#include "cli/program/cli_options.h"
#include "cli/run/frame_loop.h"
#include "cli/run/progress_report.h"
#include "cli/run/run_source.h"
#include "cli/run/source_outputs.h"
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
std::unique_ptr<CropFiles> CropsOf(const RunSettings& settings,
                                   std::unique_ptr<OutputDirectory>& directory,
                                   std::optional<Failure>& failure) {
  if (!settings.crops) return nullptr;
  directory = OutputDirectory::Open(*settings.crops);
  if (!directory) {
    failure = Failure::Directory(*settings.crops);
    return nullptr;
  }
  const std::string input = settings.camera ? "camara" : settings.input;
  return std::make_unique<CropFiles>(*directory, OutputNamesFor(input, settings), true);
}

}  // namespace

int RunBatch(const RunSettings& settings, const FrameAnalyser& analyse,
             std::optional<int> frames_in_flight) {
  HandleRunSignals();
  // An interrupt ends the frames under analysis too: one may take minutes (analysis/frame_cost.h).
  StopAnalysesWhen(&Interrupted);
  KeepFreedMemoryBetweenFrames();
  if (settings.pending) return ListPending(settings);
  if (settings.report) return ReportStanding(settings);
  if (settings.directory) return RunArchive(settings, analyse);
  const OutputPaths& paths = settings.outputs;
  const int in_flight = frames_in_flight.value_or(
      FramesInFlightFor(settings.mode, paths.annotated_video || paths.edges_video));
  // A file's decoder is given the frame threads the frames leave room for.
  DecoderThreads decoder;
  const auto frame_threads = [&](const DecodedPicture& picture) {
    decoder = DecoderThreadsFor(CostsOf(settings, paths), picture, in_flight);
    return decoder.count;
  };
  RunSource opened = OpenRunSource(settings, {frame_threads});
  // A stream's connection given up at an interrupt is no failure.
  if (!opened.source && Interrupted()) return kInterruptedStatus;
  if (!opened.source) return opened.failure ? Fail(*opened.failure) : 1;
  FrameSource* const source = opened.source.get();
  const std::optional<Failure> same_file = CheckDistinctFiles(settings);
  if (same_file) return ReportUsageError(FailureMessage(*same_file));
  std::unique_ptr<OutputDirectory> crops_directory;
  std::optional<Failure> no_crops;
  const std::unique_ptr<CropFiles> crops = CropsOf(settings, crops_directory, no_crops);
  if (no_crops) return Fail(*no_crops);
  FilesAtPaths files;
  ProgressReport progress(ExpectedFrames(settings, *source), stderr);
  const SourceOutcome outcome = RunIntoOutputs(
      opened, settings.inputs.size() > 1 ? "" : settings.input, settings, paths, files, crops.get(),
      {analyse, in_flight, [&progress](long done) { progress.FrameDone(done); }, decoder});
  if (outcome.failure) {
    if (outcome.ran) progress.Erase();
    return Fail(*outcome.failure);
  }
  progress.Finish(outcome.frames, source->SkippedFrames(), Interrupted() ? kInterruptedNote : "",
                  PassedOverText(source->DroppedFrames(), source->SkippedFiles()));
  return Interrupted() ? kInterruptedStatus : 0;
}
