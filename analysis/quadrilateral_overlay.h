// The contours mode's result image: the frame with the quadrilaterals outlined in green.
#ifndef ANALYSIS_QUADRILATERAL_OVERLAY_H_
#define ANALYSIS_QUADRILATERAL_OVERLAY_H_

#include <opencv2/core.hpp>

#include "rectangulos/analysis.h"

/// A copy of frame with every quadrilateral of quads outlined; frame itself is not changed.
cv::Mat DrawQuadrilaterals(const cv::Mat& frame, const rectangulos::QuadList& quads);

#endif  // ANALYSIS_QUADRILATERAL_OVERLAY_H_
