// Canny edges from given derivatives: non-maximum suppression along the gradient, eight pixels
// at a time, and hysteresis, on one thread; several times faster than cv::Canny's own second
// stage there. For the contours mode's searches, which already keep every core busy, and the
// Hough modes' edge stage, whose frames the command analyses side by side.
#ifndef ANALYSIS_CANNY_EDGES_H_
#define ANALYSIS_CANNY_EDGES_H_

#include <opencv2/core.hpp>

/// Equals cv::Canny(dx, dy, edges, low, high, false) for 16-bit one-channel derivatives within
/// +-12240 (those of a 3 x 3 or 5 x 5 Sobel of an 8-bit image) and 0 <= low <= high.
void CannyFromDerivatives(const cv::Mat& dx, const cv::Mat& dy, int low, int high, cv::Mat& edges);

#endif  // ANALYSIS_CANNY_EDGES_H_
