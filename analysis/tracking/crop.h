// Straightening a rectangle seen in perspective (rectangulos::Crop, declared in the public
// header): its own proportions, estimated from its corners, and the crop itself. Pure; any
// thread.
#ifndef ANALYSIS_TRACKING_CROP_H_
#define ANALYSIS_TRACKING_CROP_H_

#include <opencv2/core.hpp>

#include "analysis/tracking/track_geometry.h"

namespace analysis {

/// The width over the height of the rectangle whose image has the given corners (clockwise
/// on the screen from the one that is the rectangle's top-left), seen by a pinhole camera with
/// square pixels centred on centre (the frame's centre: the frame is 2 centre in size). The
/// camera's focal length is estimated from the corners' perspective (two vanishing points);
/// where a pair of sides is too near parallel for that, the frame's diagonal is taken for it.
/// Corners that are no quadrilateral's give the ratio of the mean side lengths.
double RectangleAspect(const Corners& corners, cv::Point2d centre);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_CROP_H_
