#include "analysis/edge_stage.h"

#include <opencv2/imgproc.hpp>

cv::Mat DetectEdges(const cv::Mat& frame) {
  constexpr double kLowThreshold = 100, kHighThreshold = 250;
  constexpr int kSobelAperture = 3;
  // The grey image stays with the thread, sparing its memory a trip to the kernel each frame.
  thread_local cv::Mat grey;
  cv::Mat edges;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  // A 3 x 3 Gaussian with the sigma its size implies. Replicated borders, as the smoothing has
  // always had: the probabilistic transform's segments near the image edge depend on it.
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  cv::Canny(grey, edges, kLowThreshold, kHighThreshold, kSobelAperture);
  return edges;
}
