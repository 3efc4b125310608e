#include "analysis/tracking/motion_filter.h"

#include <algorithm>

namespace analysis {
namespace {

// A measurement is out of the ordinary when its mean squared difference from the prediction is
// more than this many times the variance expected: by chance, about once in five hundred
// frames for a rectangle's eight coordinates.
constexpr double kSurprise = 3;
// The most the covariance is widened by in one frame.
constexpr double kMostWidening = 50;

}  // namespace

MotionFilter::MotionFilter(const Coordinates& measured, int coordinates, double measured_sigma,
                           double measurement_sigma, double acceleration_sigma, double speed_sigma)
    : coordinates_(coordinates),
      position_(measured),
      covariance_(measured_sigma * measured_sigma, 0, 0, speed_sigma * speed_sigma),
      measurement_variance_(measurement_sigma * measurement_sigma),
      acceleration_variance_(acceleration_sigma * acceleration_sigma) {}

void MotionFilter::Predict(double seconds) {
  const double t = seconds;
  const cv::Matx22d transition(1, t, 0, 1);
  // A constant acceleration over the interval, of the given variance: it moves the position by
  // t^2 / 2 and the velocity by t times it.
  const cv::Matx21d kick(t * t / 2, t);
  position_ += velocity_ * t;
  covariance_ =
      transition * covariance_ * transition.t() + kick * kick.t() * acceleration_variance_;
}

void MotionFilter::Correct(const Coordinates& measured, double sigma) {
  const Coordinates innovation = measured - position_;
  // A measurement far off the prediction for its variance, over all coordinates at once, is
  // the object changing its motion (a sheet picked up and moved) more than the acceleration
  // allows for: the covariance is widened by as much, so that the new motion is taken up within
  // a few frames rather than a second.
  const double squared = innovation.dot(innovation) / coordinates_;
  const double surprise = squared / (covariance_(0, 0) + sigma * sigma) / kSurprise;
  if (surprise > 1) covariance_ *= std::min(surprise, kMostWidening);
  const double innovation_variance = covariance_(0, 0) + sigma * sigma;
  const cv::Matx21d gain =
      cv::Matx21d(covariance_(0, 0), covariance_(1, 0)) * (1 / innovation_variance);
  position_ += innovation * gain(0);
  velocity_ += innovation * gain(1);
  // (I - K H) P, with H = [1 0].
  const cv::Matx22d keep(1 - gain(0), 0, -gain(1), 1);
  covariance_ = keep * covariance_;
  // Symmetric again, against rounding drift over long runs.
  covariance_(0, 1) = covariance_(1, 0) = (covariance_(0, 1) + covariance_(1, 0)) / 2;
}

void MotionFilter::Negate(int i) {
  position_[i] = -position_[i];
  velocity_[i] = -velocity_[i];
}

void MotionFilter::Shift(int i, double offset) { position_[i] += offset; }

}  // namespace analysis
