// The steps of the multi-scale Hough transform and the polar position of an edge pixel, as
// OpenCV 4.6's HoughLinesSDiv derives them; shared by its coarse and fine stages.
// Plain values and pure functions: any thread may use them.
#ifndef ANALYSIS_KERNELS_MULTISCALE_STEPS_H_
#define ANALYSIS_KERNELS_MULTISCALE_STEPS_H_

#include <opencv2/core.hpp>

namespace analysis {

/// The transform's steps, with HoughLinesSDiv's names: coarse rho and theta and their
/// inverses, the fine steps srho and stheta, srn x stn fine cells (sfn) per coarse cell, and
/// rn x tn coarse cells.
struct Steps {
  float rho, theta, irho, itheta, srho, stheta, isrho, istheta;
  int srn, stn, sfn, rn, tn;
};

/// The steps for an image of size, coarse steps rho and theta refined srn and stn times.
Steps MakeSteps(cv::Size size, float rho, float theta, int srn, int stn);

/// The angle of the pixel centre (xc, yc) from the x axis, in radians, as OpenCV takes it.
float PolarAngle(float xc, float yc);

/// The distance of the pixel centre (xc, yc) from the origin, as OpenCV takes it.
float PolarDistance(float xc, float yc);

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_MULTISCALE_STEPS_H_
