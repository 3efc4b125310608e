#include "analysis/edge_stage.h"

#include "analysis/canny_edges.h"
#include "analysis/smoothed_derivatives.h"

cv::Mat DetectEdges(const cv::Mat& frame) {
  constexpr int kLowThreshold = 100, kHighThreshold = 250;
  // The working images stay with the thread, sparing their memory a trip to the kernel each
  // frame.
  thread_local cv::Mat dx, dy;
  cv::Mat edges;
  // A 3 x 3 Gaussian with the sigma its size implies, with replicated borders, as the smoothing
  // has always had (the probabilistic transform's segments near the image edge depend on it);
  // then cv::Canny's derivatives, replicated borders too, and its second stage, in a fraction
  // of its time.
  SmoothedDerivatives(frame, dx, dy);
  CannyFromDerivatives(dx, dy, kLowThreshold, kHighThreshold, edges);
  return edges;
}
