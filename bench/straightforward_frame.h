// The straightforward analysis of one frame that the benchmark measures the program against:
// the legacy calls, followed by the same drawing and showing as ProcessFrame.
#ifndef BENCH_STRAIGHTFORWARD_FRAME_H_
#define BENCH_STRAIGHTFORWARD_FRAME_H_

#include <opencv2/core.hpp>

#include "analysis/analysis_seams.h"

/// ProcessFrame's work on a frame of at least 2 x 2 pixels, done with testing/legacy_analysis.
void ProcessFrameStraightforward(cv::Mat& frame, int mode, int slider, ImageDisplay& display);

#endif  // BENCH_STRAIGHTFORWARD_FRAME_H_
