// One source run into its outputs, for a run over one source and for each input of a run over
// many alike: its JSON lines and videos opened, its frames analysed, tracked and written until
// the source ends (cli/run/frame_loop.h), the videos finished and the JSON closed, and how it
// ended told as a run over it tells it. Where the outputs go and how their files are made is the
// caller's: files at their paths, or temporaries published once complete. Runs on the calling
// thread; several sources may run at once on several threads.
#ifndef CLI_RUN_SOURCE_OUTPUTS_H_
#define CLI_RUN_SOURCE_OUTPUTS_H_

#include <functional>
#include <optional>
#include <string>

#include "analysis/frame_analyser.h"
#include "cli/outputs/frame_writers.h"
#include "cli/outputs/output_files.h"
#include "cli/run/frame_budget.h"
#include "cli/run/run_source.h"
#include "cli/settings/run_settings.h"
#include "text/run_failures.h"

/// What became of one source run into its outputs.
struct SourceOutcome {
  /// Why it stopped before its end or an output could not be written; nothing when it ran to
  /// its end, the frame limit or an interrupt.
  std::optional<Failure> failure;
  /// Frames written to every output.
  long frames = 0;
  /// Whether its outputs were opened and its frames begun, so that a progress may have been
  /// shown.
  bool ran = false;
};

/// How a source is run: the analyser, the frames in flight, who hears of each frame done, and
/// the frame threads of the source's decoder.
struct SourceRunning {
  const analysis::FrameAnalyser& analyse;
  int frames_in_flight = 1;
  /// Called with the count after each frame.
  std::function<void(long)> frame_done;
  /// Counted in the memory budget; none when the source decodes on its reading thread alone.
  DecoderThreads decoder = {};
};

/// Analyses opened, the input at path (empty for several image files), under settings into
/// the outputs at paths, each made through files, and its crops into crops when given (null:
/// none); nothing is published here, and files may remove what is not complete.
SourceOutcome RunIntoOutputs(const RunSource& opened, const std::string& path,
                             const RunSettings& settings, const OutputPaths& paths,
                             OutputFileMaker& files, CropSink* crops, const SourceRunning& running);

#endif  // CLI_RUN_SOURCE_OUTPUTS_H_
