#include "analysis/hough/hough_angles.h"

#include <cmath>
#include <opencv2/core.hpp>

namespace analysis {

int HoughAngleCount(double min_theta, double max_theta, double theta_step) {
  int numangle = cvFloor((max_theta - min_theta) / theta_step) + 1;
  if (numangle > 1 && std::fabs(CV_PI - (numangle - 1) * theta_step) < theta_step / 2) --numangle;
  return numangle;
}

}  // namespace analysis
