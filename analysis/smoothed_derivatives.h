// The first half of the Hough modes' edge stage in one pass: grey conversion, 3 x 3 Gaussian
// smoothing and the 3 x 3 Sobel derivatives, strip by strip over OpenCV's threads, so that the
// grey and smoothed images never leave the cache. Any thread may call it.
#ifndef ANALYSIS_SMOOTHED_DERIVATIVES_H_
#define ANALYSIS_SMOOTHED_DERIVATIVES_H_

#include <opencv2/core.hpp>

/// The derivatives cv::Sobel gives (16-bit, aperture 3, replicated borders) of
/// cv::GaussianBlur(grey, 3 x 3, sigma 0, replicated borders) of cv::cvtColor(frame,
/// COLOR_BGR2GRAY), for an 8-bit BGR frame; the same integers.
void SmoothedDerivatives(const cv::Mat& frame, cv::Mat& dx, cv::Mat& dy);

#endif  // ANALYSIS_SMOOTHED_DERIVATIVES_H_
