#include "bench/capture_overhead.h"

#include "app/form_library.h"

void CaptureLoopOverhead(const cv::Mat& captured, cv::Mat& upright, const cv::Mat& result,
                         ImageWindows& windows) {
  captured.copyTo(upright);
  windows.ShowImage(kInputWindow, upright);
  ProcessMessages();
  windows.ShowImage(kQuadsWindow, result);
  windows.PollKey(1);
}
