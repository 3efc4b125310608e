// straightforward-cli: rectangulos-cli with the straightforward analysis (the legacy calls,
// bench/straightforward_frame.h) in place of Analyse, for the whole-process comparison of
// scripts/bench.sh. The same command line and the same run (RunBatch: decoding, JSON, videos),
// so that the two processes differ in the analysis alone. Linked directly rather than through
// the run module, with only the libraries it calls (--as-needed), which load about as many as
// the module does.
//
// The legacy multi-scale call fails its bounds assertions on some frames (edges near the far
// corner, common at 1920 x 1080); such a frame is counted, given an empty result and the run
// goes on, so that the comparison covers every frame. The count is told on standard error.
#include <cstdio>
#include <exception>

#include "bench/straightforward_frame.h"
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "cli/run/single_run.h"
#include "process/standard_descriptors.h"

using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

long failed_frames = 0;

FrameAnalysis AnalyseOrCount(const cv::Mat& frame, const AnalysisSettings& settings) {
  try {
    return AnalyseStraightforward(frame, settings);
  } catch (const std::exception&) {
    ++failed_frames;
    FrameAnalysis nothing;
    nothing.annotated = frame;
    return nothing;
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  int status = 0;
  const std::optional<CliOptions> options = OptionsForRun({argv + 1, argv + argc}, status);
  if (!options) return status;
  // One frame at a time, as a straightforward program takes them.
  status = RunBatch(RunSettingsOf(*options), AnalyseOrCount, 1);
  std::fprintf(stderr, "straightforward-cli: %ld fotogramas fallidos\n", failed_frames);
  return status;
}
