#include "analysis/kernels/multiscale_steps.h"

#include <cmath>

namespace analysis {

Steps MakeSteps(cv::Size size, float rho, float theta, int srn, int stn) {
  Steps s;
  s.rho = rho;
  s.theta = theta;
  s.srn = srn;
  s.stn = stn;
  s.sfn = srn * stn;
  s.irho = 1 / rho;
  s.itheta = 1 / theta;
  s.srho = rho / srn;
  s.stheta = theta / stn;
  s.isrho = 1 / s.srho;
  s.istheta = 1 / s.stheta;
  const double w = size.width, h = size.height;
  s.rn = cvFloor(std::sqrt(w * w + h * h) * s.irho);
  s.tn = cvFloor(2 * CV_PI * s.itheta);
  return s;
}

float PolarAngle(float xc, float yc) {
  const float d2r = static_cast<float>(CV_PI / 180);
  return static_cast<float>(std::fabs(cv::fastAtan2(yc, xc) * d2r));
}

float PolarDistance(float xc, float yc) {
  return static_cast<float>(std::sqrt(static_cast<double>(xc) * xc + static_cast<double>(yc) * yc));
}

}  // namespace analysis
