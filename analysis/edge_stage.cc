#include "analysis/edge_stage.h"

#include <opencv2/imgproc.hpp>

cv::Mat DetectEdges(const cv::Mat& frame) {
  cv::Mat grey, edges;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  // Replicated borders, as the smoothing has always had: the probabilistic transform's
  // segments near the image edge depend on it.
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  cv::Canny(grey, edges, 100, 250, 3);
  return edges;
}
