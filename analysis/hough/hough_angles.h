// How many angles the Hough transforms of lines take, as OpenCV 4.6 counts them. A pure
// function.
#ifndef ANALYSIS_HOUGH_HOUGH_ANGLES_H_
#define ANALYSIS_HOUGH_HOUGH_ANGLES_H_

namespace analysis {

/// The angles min_theta, min_theta + theta_step, ... up to max_theta, less the last when it is
/// about pi after the first (it would find each line twice).
int HoughAngleCount(double min_theta, double max_theta, double theta_step);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_HOUGH_ANGLES_H_
