// The frame analysis written plainly with OpenCV's legacy C calls, step by step as the program
// has always done it. Tests hold the analysis to it result for result, and the benchmark times
// the analysis against it. Not part of either program. It keeps its own literals (the vote
// multipliers, the Canny and binarisation levels) on purpose and reads nothing of the
// analysis's records: an independent oracle, which a wrong value in analysis/modes.h cannot
// follow. It switches over AnalysisMode without a default, so a new mode is written here too.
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

/// The lines of the standard or the multi-scale mode for a slider value, at most the first 100;
/// throws std::invalid_argument in a mode that finds no lines.
std::vector<cv::Vec2f> FindLines(const cv::Mat& edges, rectangulos::AnalysisMode mode, int slider);

/// Every segment of the probabilistic mode for a slider value.
std::vector<cv::Vec4i> FindSegments(const cv::Mat& edges, int slider);

/// What the legacy calls find in a frame in one mode, and the grey edge image they search.
struct Found {
  rectangulos::QuadList quads;
  std::vector<cv::Vec2f> lines;
  std::vector<cv::Vec4i> segments;
  /// Empty in the contours mode.
  cv::Mat edges;
};

/// The analysis of a BGR frame in mode for a slider value, step by step as the program has
/// always done it; nothing in a frame without pixels, and no quadrilateral in one under 2 x 2.
Found Analyse(const cv::Mat& frame, rectangulos::AnalysisMode mode, int slider);

}  // namespace legacy

#endif  // TESTING_LEGACY_ANALYSIS_H_
