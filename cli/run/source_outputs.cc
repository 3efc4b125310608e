#include "cli/run/source_outputs.h"

#include "cli/outputs/json_output.h"
#include "cli/outputs/video_outputs.h"
#include "cli/run/frame_loop.h"

SourceOutcome RunIntoOutputs(const RunSource& opened, const std::string& path,
                             const RunSettings& settings, const OutputPaths& paths,
                             OutputFileMaker& files, CropSink* crops,
                             const SourceRunning& running) {
  FrameSource& source = *opened.source;
  JsonOutput json;
  if (!json.Open(paths.json, files)) return {Failure::Write(*paths.json, json.error()), 0, false};
  VideoOutputs videos(source.FramesPerSecond(), files);
  WriteVideosOf(paths, videos);
  FrameLoop loop(settings, paths, source, json, videos, running.analyse, running.frames_in_flight,
                 crops, opened.kind, running.decoder);
  std::optional<Failure> failure = loop.Run(running.frame_done);
  // Finished before the run's summary, so the files are complete when it is printed.
  const std::optional<Failure> unfinished = loop.Finish();
  failure = RunEndFailure(opened, path, failure ? failure : unfinished, loop.done());
  if (!json.Close() && !failure) failure = Failure::Write(*paths.json, json.error());
  return {failure, loop.done(), true};
}
