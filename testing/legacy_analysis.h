// The frame analysis written plainly with OpenCV's legacy C calls, step by step as the program
// has always done it. Tests hold the analysis to it result for result, and the benchmark times
// the analysis against it. Not part of either program. It keeps its own literals (the vote
// multipliers, the Canny and binarisation levels) on purpose and reads nothing of the
// analysis's records: an independent oracle, which a wrong value in analysis/modes.h cannot
// follow.
#ifndef TESTING_LEGACY_ANALYSIS_H_
#define TESTING_LEGACY_ANALYSIS_H_

#include <opencv2/core.hpp>
#include <vector>

#include "rectangulos/analysis.h"

namespace legacy {

/// Every contour of a binary image, in the order the legacy finder lists them.
std::vector<std::vector<cv::Point>> FindContours(const cv::Mat& binary);

/// The quadrilaterals of a BGR frame (at least 2 x 2 pixels).
rectangulos::QuadList FindQuadrilaterals(const cv::Mat& frame);

/// Grey conversion, 3 x 3 Gaussian smoothing and Canny 100/250 of a BGR frame.
cv::Mat DetectEdges(const cv::Mat& frame);

/// The lines of mode 1 or 3 for a slider value, at most the first 100.
std::vector<cv::Vec2f> FindLines(const cv::Mat& edges, int mode, int slider);

/// Every segment of mode 2 for a slider value.
std::vector<cv::Vec4i> FindSegments(const cv::Mat& edges, int slider);

}  // namespace legacy

#endif  // TESTING_LEGACY_ANALYSIS_H_
