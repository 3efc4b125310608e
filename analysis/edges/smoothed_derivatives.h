// The first half of the Hough modes' edge stage in one pass over a run of rows: grey
// conversion, 3 x 3 Gaussian smoothing and the 3 x 3 Sobel derivatives, whose grey and smoothed
// rows never leave the cache. Any thread may call it.
#ifndef ANALYSIS_EDGES_SMOOTHED_DERIVATIVES_H_
#define ANALYSIS_EDGES_SMOOTHED_DERIVATIVES_H_

#include <opencv2/core.hpp>

#include "analysis/kernels/fast_paths.h"

namespace analysis {

/// Rows first to last - 1 of the derivatives cv::Sobel gives (16-bit, aperture 3, replicated
/// borders) of cv::GaussianBlur(grey, 3 x 3, sigma 0, replicated borders) of
/// cv::cvtColor(frame, COLOR_BGR2GRAY), for an 8-bit BGR frame; the same integers. Row r goes
/// to dx and dy + (r - first) * step, which hold at least frame.cols elements from there.
void SmoothedDerivativeRows(const cv::Mat& frame, int first, int last, short* dx, short* dy,
                            size_t step, RowLanes lanes = RowLanes::kThirtyTwo);

}  // namespace analysis

#endif  // ANALYSIS_EDGES_SMOOTHED_DERIVATIVES_H_
