#include "analysis/edge_stage.h"

#include <opencv2/imgproc.hpp>

#include "analysis/canny_edges.h"

cv::Mat DetectEdges(const cv::Mat& frame) {
  constexpr int kLowThreshold = 100, kHighThreshold = 250;
  constexpr int kSobelAperture = 3;
  // The working images stay with the thread, sparing their memory a trip to the kernel each
  // frame.
  thread_local cv::Mat grey, dx, dy;
  cv::Mat edges;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  // A 3 x 3 Gaussian with the sigma its size implies. Replicated borders, as the smoothing has
  // always had: the probabilistic transform's segments near the image edge depend on it.
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
  // cv::Canny's derivatives (replicated borders too) and its second stage, in half its time.
  cv::Sobel(grey, dx, CV_16S, 1, 0, kSobelAperture, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(grey, dy, CV_16S, 0, 1, kSobelAperture, 1, 0, cv::BORDER_REPLICATE);
  CannyFromDerivatives(dx, dy, kLowThreshold, kHighThreshold, edges);
  return edges;
}
