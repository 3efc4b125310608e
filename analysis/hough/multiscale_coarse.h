// The coarse stage of the multi-scale Hough transform: every edge pixel votes along its
// sinusoid in the uchar accumulator, vote for vote as OpenCV 4.6's HoughLinesSDiv votes, the
// pixels split across OpenCV's threads. Any thread may call it; the caller owns what it returns.
// Each calling thread keeps its working buffers from one call to the next.
#ifndef ANALYSIS_HOUGH_MULTISCALE_COARSE_H_
#define ANALYSIS_HOUGH_MULTISCALE_COARSE_H_

#include <opencv2/core.hpp>
#include <vector>

#include "analysis/kernels/fast_paths.h"
#include "analysis/kernels/multiscale_steps.h"

namespace analysis {

/// The coarse accumulator caccum (s.rn x s.tn cells, row by row, votes counted modulo 256) of
/// the 8-bit edge image img, and in points its edge pixels in raster order; the pixels vote in
/// LanesRun(lanes) (fast_paths.h): four or eight side by side, the same votes. Throws
/// AnalysisStopped (stop_request.h) when a stop is asked.
std::vector<uchar> CoarseAccumulator(const cv::Mat& img, const Steps& s,
                                     std::vector<cv::Point>& points, CoarseLanes lanes);

/// The most bytes CoarseAccumulator works in for steps s with OpenCV's pool of threads threads
/// (at most 256 MiB more than its accumulator whatever the threads), whatever the image holds,
/// the accumulator it returns included and the points not.
size_t CoarseAccumulatorBytes(const Steps& s, int threads);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_MULTISCALE_COARSE_H_
