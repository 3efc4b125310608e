#include "bench/capture_overhead.h"

void CopyingDisplay::ShowImage(const std::string& window, const cv::Mat& image) {
  image.copyTo(windows_[window]);
}

void CaptureLoopOverhead(const cv::Mat& frame, cv::Mat& upright, ImageDisplay& display) {
  frame.copyTo(upright);
  display.ShowImage("Entrada", upright);
  display.ShowImage(kQuadsWindow, upright);
  display.ShowImage(kEdgesWindow, upright);
}
