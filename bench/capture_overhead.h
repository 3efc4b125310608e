// What the capture loop does to each frame besides the analysis, done as RunCapture does it
// with the program's own highgui windows and message pump (offscreen unless QT_QPA_PLATFORM
// says otherwise).
#ifndef BENCH_CAPTURE_OVERHEAD_H_
#define BENCH_CAPTURE_OVERHEAD_H_

#include <opencv2/core.hpp>

#include "analysis/process_frame.h"
#include "app/capture_loop.h"
#include "app/frame_rate.h"

/// One frame of the loop in the contours mode, less the analysis: copies captured into upright,
/// shows it, delivers pending GUI messages, shows result and found as the analysis and the loop
/// would (image, frame rate, status text), and polls for a key.
void CaptureLoopOverhead(const cv::Mat& captured, cv::Mat& upright, const cv::Mat& result,
                         const FrameDetections& found, FrameRateMeter& rate, ImageWindows& windows);

#endif  // BENCH_CAPTURE_OVERHEAD_H_
