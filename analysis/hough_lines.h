// The three Hough modes: standard, probabilistic and multi-scale line detection on an edge
// image, and the drawing of what they find.
#ifndef ANALYSIS_HOUGH_LINES_H_
#define ANALYSIS_HOUGH_LINES_H_

#include <opencv2/core.hpp>
#include <utility>
#include <vector>

#include "analysis/hough/multiscale_coarse.h"
#include "rectangulos/analysis.h"

namespace analysis {

/// The lines of the mode's transform, standard or multi-scale, in edges, at most the first 100,
/// needing more votes than the mode's votes_per_threshold × threshold (analysis/modes.h); the
/// multi-scale one's coarse votes cast in lanes where the processor runs them (the same lines
/// either way). Throws std::invalid_argument for a mode whose transform finds no lines.
std::vector<cv::Vec2f> FindLines(const cv::Mat& edges, rectangulos::AnalysisMode mode,
                                 int threshold, CoarseLanes lanes = CoarseLanes::kSixteen);

/// The segments of the probabilistic transform in edges, needing more votes than its
/// votes_per_threshold × threshold.
std::vector<cv::Vec4i> FindSegments(const cv::Mat& edges, int threshold);

/// The most bytes FindLines or FindSegments works in for edges of size in mode (a Hough mode) with
/// OpenCV's pool of threads threads, whatever they hold, beyond a few bytes for each edge pixel
/// (the transforms' headers say how many).
size_t LineSearchBytes(rectangulos::AnalysisMode mode, cv::Size size, int threads);

/// Draws the lines onto frame in red, each 1000 pixels either side of its foot.
void DrawLines(const std::vector<cv::Vec2f>& lines, cv::Mat& frame);

/// Draws the segments onto frame in cyan.
void DrawSegments(const std::vector<cv::Vec4i>& segments, cv::Mat& frame);

/// End points of the line x cos(theta) + y sin(theta) = rho, 1000 pixels either side of the
/// foot of the perpendicular from the origin.
std::pair<cv::Point, cv::Point> LineEndPoints(float rho, float theta);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_LINES_H_
