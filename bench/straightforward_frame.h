// The straightforward analysis of one frame that the benchmark measures the program against:
// the legacy calls, followed by the same drawing as Analyse.
#ifndef BENCH_STRAIGHTFORWARD_FRAME_H_
#define BENCH_STRAIGHTFORWARD_FRAME_H_

#include <opencv2/core.hpp>

#include "rectangulos/analysis.h"

/// Analyse's work on a frame of at least 2 x 2 pixels, done with testing/legacy_analysis.
rectangulos::FrameAnalysis AnalyseStraightforward(const cv::Mat& frame,
                                                  const rectangulos::AnalysisSettings& settings);

#endif  // BENCH_STRAIGHTFORWARD_FRAME_H_
