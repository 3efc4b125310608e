// The multi-scale Hough transform for lines, result for result OpenCV 4.6's (cv::HoughLines
// and cvHoughLines2 with srn, stn > 0, angles 0 to pi, every line kept), on every edge image
// where OpenCV's completes, and with sound lines where OpenCV's fails its bounds assertions.
// A pure function: the caller owns the edge image and the returned lines; any thread may call. A
// stop asked (stop_request.h) ends it with AnalysisStopped.
#ifndef ANALYSIS_HOUGH_MULTISCALE_HOUGH_H_
#define ANALYSIS_HOUGH_MULTISCALE_HOUGH_H_

#include <opencv2/core.hpp>
#include <vector>

#include "analysis/hough/multiscale_coarse.h"

namespace analysis {

/// The most votes the multi-scale transform's coarse accumulator counts: one byte a cell, as the
/// legacy call's.
inline constexpr int kMostMultiScaleVotes = 255;

/// The lines of the multi-scale transform of an 8-bit edge image: coarse steps rho (pixels)
/// and theta (radians), both above 0, refined srn and stn times (each 1 or more), cells with
/// more than threshold votes (at most 255), strongest first; the coarse votes cast in lanes
/// where the processor runs them (the same lines either way).
std::vector<cv::Vec2f> MultiScaleHoughLines(const cv::Mat& edges, double rho, double theta,
                                            int threshold, int srn, int stn,
                                            CoarseLanes lanes = CoarseLanes::kSixteen);

/// The most bytes MultiScaleHoughLines works in for an edge image of size with OpenCV's pool of
/// threads threads, whatever it holds, beyond 12 bytes for each edge pixel (its coordinates and
/// its distance): the accumulators, and the refinement's or the standard transform's buffers.
size_t MultiScaleHoughBytes(cv::Size size, double rho, double theta, int threshold, int srn,
                            int stn, int threads);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_MULTISCALE_HOUGH_H_
