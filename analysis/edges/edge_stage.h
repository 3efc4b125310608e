// The edge stage of the Hough modes: grey conversion, 3 x 3 Gaussian smoothing and Canny, as
// cv::Canny with aperture 3 finds its edges. Any thread may call it.
#ifndef ANALYSIS_EDGES_EDGE_STAGE_H_
#define ANALYSIS_EDGES_EDGE_STAGE_H_

#include <opencv2/core.hpp>

namespace analysis {

/// Returns the Canny edge image (0 or 255) of a BGR frame, the same size as the frame.
cv::Mat DetectEdges(const cv::Mat& frame);

/// The bytes DetectEdges works in for a frame of size beyond those that grow with its pixels:
/// one strip's rows of derivatives and magnitudes, a row of strong peaks, and the map's border.
/// In a frame of a few rows they are most of its memory.
size_t EdgeStageRowBytes(cv::Size size);

}  // namespace analysis

#endif  // ANALYSIS_EDGES_EDGE_STAGE_H_
