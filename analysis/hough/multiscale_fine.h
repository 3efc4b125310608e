// The fine stage of the multi-scale Hough transform: the srn x stn fine votes of the edge
// pixels in a coarse cell, count for count as OpenCV 4.6's HoughLinesSDiv counts them.
// FinePixels is built once per image and only read after; any thread may refine cells with it.
#ifndef ANALYSIS_HOUGH_MULTISCALE_FINE_H_
#define ANALYSIS_HOUGH_MULTISCALE_FINE_H_

#include <opencv2/core.hpp>
#include <vector>

#include "analysis/kernels/multiscale_steps.h"

namespace analysis {

/// The edge pixels as the refinement sees them, grouped by the fine angle step ti0 of their
/// direction: bin b holds the distances r (in fine rho steps) r[start[b]] to r[start[b + 1] - 1],
/// increasing, of the pixels of step ti0[b].
struct FinePixels {
  std::vector<float> r;
  std::vector<int> ti0, start;
};

/// The pixels of points (an image's edge pixels) for the refinement with steps s, their bins
/// sorted side by side on OpenCV's threads; throws AnalysisStopped (stop_request.h) when a stop is
/// asked.
FinePixels MakeFinePixels(const std::vector<cv::Point>& points, const Steps& s);

/// HoughLinesSDiv's table of cosines for the refinement with steps s, 5 s.tn s.stn of them.
std::vector<float> MakeSinTable(const Steps& s);

/// The fine votes of pixels in the coarse cell (ri, ti), mcaccum[0] to mcaccum[s.sfn - 1],
/// counted modulo 256.
void RefineCell(int ri, int ti, const FinePixels& pixels, const std::vector<float>& sinTable,
                const Steps& s, uchar* mcaccum);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_MULTISCALE_FINE_H_
