// The frame loop of a headless run over one source: read, analyse and write frame after frame
// until the source ends, the frame limit is reached, an output fails or the run is interrupted.
// A frame reaches every output or none: the videos take room for it before its JSON line is
// written, and get it after. Up to frames_in_flight frames are in flight, analysed on threads of
// the loop's own (cli/analysis_pipeline.h), and written in order. Borrows the source, the JSON
// output, the analyser and the maker of its video files, which must outlive it; owns its videos.
// Used on one thread; several loops may run on several threads.
#ifndef CLI_FRAME_LOOP_H_
#define CLI_FRAME_LOOP_H_

#include <functional>
#include <string>

#include "analysis/frame_analyser.h"
#include "cli/analysis_pipeline.h"
#include "cli/cli_options.h"
#include "cli/json_output.h"
#include "cli/output_files.h"
#include "cli/video_outputs.h"
#include "video/frame_source.h"

/// "No se puede escribir el archivo «path»: <cause>." ("en la salida estándar" for "-"), the
/// cause from error, an errno value (text/output_messages.h).
std::string CannotWrite(const std::string& path, int error);

/// The frames a run of options over source is expected to analyse, 0 when unknown.
long ExpectedFrames(const CliOptions& options, const FrameSource& source);

/// Analyses a source into the outputs options names (json, annotated_video, edges_video).
class FrameLoop {
 public:
  FrameLoop(const CliOptions& options, FrameSource& source, JsonOutput& json,
            OutputFileMaker& files, const FrameAnalyser& analyse, int frames_in_flight);
  /// Runs to the end, calling frame_done with the count after each frame; the reason it
  /// stopped early, or "" (also when interrupted).
  std::string Run(const std::function<void(long)>& frame_done);
  /// Finishes the videos; the reason when one could not be, or "".
  std::string Finish();
  /// Frames written to every output.
  long done() const { return done_; }

 private:
  /// Writes one frame's analysis to every output; false when it could not, with the reason in
  /// failure ("" when an interrupt cut the write short).
  bool Write(const FrameAnalysis& found, std::string& failure);

  const CliOptions& options_;
  FrameSource& source_;
  JsonOutput& json_;
  AnalysisPipeline pipeline_;
  VideoOutputs videos_;
  long done_ = 0;
};

#endif  // CLI_FRAME_LOOP_H_
