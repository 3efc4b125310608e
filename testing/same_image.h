// Exact image comparison for tests.
#ifndef TESTING_SAME_IMAGE_H_
#define TESTING_SAME_IMAGE_H_

#include <opencv2/core.hpp>

/// True when a and b have the same size, type and every sample equal (two empty images too).
inline bool SameImage(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() &&
         (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

#endif  // TESTING_SAME_IMAGE_H_
