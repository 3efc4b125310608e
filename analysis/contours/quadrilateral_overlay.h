// The contours mode's result image: the frame with the quadrilaterals outlined in green.
#ifndef ANALYSIS_CONTOURS_QUADRILATERAL_OVERLAY_H_
#define ANALYSIS_CONTOURS_QUADRILATERAL_OVERLAY_H_

#include <opencv2/core.hpp>

#include "rectangulos/analysis.h"

namespace analysis {

/// A copy of frame with every quadrilateral of quads outlined; frame itself is not changed.
cv::Mat DrawQuadrilaterals(const cv::Mat& frame, const rectangulos::QuadList& quads);

}  // namespace analysis

#endif  // ANALYSIS_CONTOURS_QUADRILATERAL_OVERLAY_H_
