// What the capture loop does to each frame besides the analysis, done as RunCapture does it
// with the program's own highgui windows and message pump (offscreen unless QT_QPA_PLATFORM
// says otherwise).
#ifndef BENCH_CAPTURE_OVERHEAD_H_
#define BENCH_CAPTURE_OVERHEAD_H_

#include <opencv2/core.hpp>

#include "app/capture_loop.h"

/// One frame of the loop in the contours mode, less the analysis: copies captured into upright,
/// shows it, delivers pending GUI messages, shows result as the analysis would, and polls for a
/// key for 1 ms.
void CaptureLoopOverhead(const cv::Mat& captured, cv::Mat& upright, const cv::Mat& result,
                         ImageWindows& windows);

#endif  // BENCH_CAPTURE_OVERHEAD_H_
