// Sub-pixel corners for a tracked rectangle: each side of the found quadrilateral is fitted to
// the edge nearest it in the frame, and the corners are where the fitted sides meet. The
// contours mode's vertices are points of a contour traced on a smoothed, binarised image, a
// pixel or two off the true corner and different at each threshold; a side's edge, measured
// across its whole length, is far steadier. The same measurements say how sharp the outline is
// (how steep its edges are for their height), which picks a track's best frame. Pure; any
// thread.
#ifndef ANALYSIS_TRACKING_EDGE_FIT_H_
#define ANALYSIS_TRACKING_EDGE_FIT_H_

#include <opencv2/core.hpp>

#include "analysis/tracking/track_geometry.h"

namespace analysis {

/// What FitEdges made of a quadrilateral.
struct EdgeFit {
  /// The corners where the fitted sides meet, or the corners given when the fit failed.
  Corners corners;
  bool fitted = false;
  /// The median, over the sides' edge points, of the steepest slope across the edge over the
  /// step's height (1 / pixels); 0 when the fit failed.
  double sharpness = 0;
};

/// How far across each side FitEdges looks for its edge, in pixels.
inline constexpr double kEdgeSearch = 6;

/// Fits the sides of the quadrilateral corners (in order around it) to the steepest edge within
/// kEdgeSearch pixels across each, in an 8-bit BGR frame. Fails, keeping the corners given,
/// when a side is under 12 pixels long, fewer than half of a side's points find an edge that
/// agrees with the others, or a fitted corner lies more than 1.5 kEdgeSearch from its own.
EdgeFit FitEdges(const cv::Mat& frame, const Corners& corners);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_EDGE_FIT_H_
