// The 5 x 5 Sobel derivatives the contours mode's Canny stage needs, computed in 16-bit lanes:
// every sum fits in 16 bits, so the results are exactly cv::Sobel's at a fraction of its cost.
#ifndef ANALYSIS_EDGES_SOBEL5_H_
#define ANALYSIS_EDGES_SOBEL5_H_

#include <opencv2/core.hpp>

#include "analysis/kernels/fast_paths.h"

namespace analysis {

/// Equals cv::Sobel(src, dx, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE) and the same with
/// (0, 1) into dy, for an 8-bit one-channel src of any size, empty included. src is taken as a
/// whole image: a region's surroundings are not read. Its rows go through lanes.
void Sobel5x5(const cv::Mat& src, cv::Mat& dx, cv::Mat& dy, RowLanes lanes = RowLanes::kThirtyTwo);

}  // namespace analysis

#endif  // ANALYSIS_EDGES_SOBEL5_H_
