// The contours mode's result image: the frame with the quadrilaterals outlined in green.
#ifndef ANALYSIS_QUADRILATERAL_OVERLAY_H_
#define ANALYSIS_QUADRILATERAL_OVERLAY_H_

#include <opencv2/core.hpp>

#include "analysis/analysis_seams.h"
#include "analysis/frame_storage.h"

/// Draws every quadrilateral of quads on a copy of frame and shows the copy in "Cuadrados";
/// frame itself is not changed.
void DrawQuadrilaterals(const cv::Mat& frame, const QuadList& quads, ImageDisplay& display);

#endif  // ANALYSIS_QUADRILATERAL_OVERLAY_H_
