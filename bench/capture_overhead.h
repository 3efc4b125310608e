// What the capture loop does to each frame besides the analysis, as far as it can be done
// without a window system: the copy into the upright frame and the copies the windows keep.
#ifndef BENCH_CAPTURE_OVERHEAD_H_
#define BENCH_CAPTURE_OVERHEAD_H_

#include <map>
#include <opencv2/core.hpp>
#include <string>

#include "analysis/analysis_seams.h"

/// A display that copies every image into a buffer of its window, as a real window does.
class CopyingDisplay : public ImageDisplay {
 public:
  /// Copies image into the window's buffer.
  void ShowImage(const std::string& window, const cv::Mat& image) override;

 private:
  std::map<std::string, cv::Mat> windows_;
};

/// The loop's own per-frame work: copies frame into upright and shows the input, the result
/// and the edge image (the Hough modes' worst case) in display.
void CaptureLoopOverhead(const cv::Mat& frame, cv::Mat& upright, ImageDisplay& display);

#endif  // BENCH_CAPTURE_OVERHEAD_H_
