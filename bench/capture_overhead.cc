/*
 * Runs one frame's steps in order on buffers and a rate meter that the caller keeps between
 * frames.
 */
#include "bench/capture_overhead.h"

#include <chrono>

#include "app/form_library.h"
#include "app/status_text.h"

void CaptureLoopOverhead(const cv::Mat& captured, cv::Mat& upright, const cv::Mat& result,
                         const FrameDetections& found, FrameRateMeter& rate,
                         ImageWindows& windows) {
  windows.PollKey(1);
  captured.copyTo(upright);
  windows.ShowImage(kInputWindow, upright);
  ProcessMessages();
  windows.ShowImage(kQuadsWindow, result);
  // Counted before the rate is read, so the status includes this frame.
  rate.FrameShown(std::chrono::steady_clock::now());
  windows.ShowStatus(kQuadsWindow, StatusText(found, rate.FramesPerSecond()));
}
