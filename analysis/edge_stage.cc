#include "analysis/edge_stage.h"

#include <opencv2/imgproc.hpp>

#include "analysis/canny_edges.h"

cv::Mat DetectEdges(const cv::Mat& frame) {
  cv::Mat grey, edges;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  // Replicated borders, as the smoothing has always had: the probabilistic transform's
  // segments near the image edge depend on it.
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  // cv::Canny(grey, edges, 100, 250, 3), its second stage done the faster way.
  cv::Mat dx, dy;
  cv::Sobel(grey, dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
  CannyFromDerivatives(dx, dy, 100, 250, edges);
  return edges;
}
