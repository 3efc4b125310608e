// A constant-velocity Kalman filter for a track: up to eight coordinates (a rectangle's corners,
// a segment's end points, a line's rho and scaled theta), each a position and a velocity. All
// coordinates of a track move under the same noise and are measured together, so their
// covariances are one and the same 2 x 2 matrix: keeping it once is the full filter, exactly,
// at the cost of a scalar one. A value type, owned by its track; any thread, one at a time.
#ifndef ANALYSIS_TRACKING_MOTION_FILTER_H_
#define ANALYSIS_TRACKING_MOTION_FILTER_H_

#include <opencv2/core.hpp>

namespace analysis {

/// The coordinates a filter follows; those a kind of track leaves unused stay 0.
using Coordinates = cv::Vec<double, 8>;

/// Each coordinate's position and velocity, estimated from noisy positions.
class MotionFilter {
 public:
  /// Starts at measured (of which the first coordinates are followed, 1 to 8), of standard
  /// deviation measured_sigma, still, with speed_sigma^2 as the velocity's variance.
  /// measurement_sigma: a finding's usual error (its standard deviation); acceleration_sigma:
  /// the standard deviation of the acceleration, held over each interval.
  MotionFilter(const Coordinates& measured, int coordinates, double measured_sigma,
               double measurement_sigma, double acceleration_sigma, double speed_sigma);

  /// Moves the estimate seconds ahead at its velocity, widening its covariance (seconds >= 0).
  void Predict(double seconds);

  /// Weighs in a measurement of every coordinate's position, of the given standard deviation.
  /// One that lies out of all proportion to the prediction's variance first widens it: the
  /// object's motion has changed.
  void Correct(const Coordinates& measured, double sigma);

  /// Negates coordinate i's position and velocity: the same line written with the other sign.
  void Negate(int i);

  /// Adds offset to coordinate i's position: the same line with theta moved by a half turn.
  void Shift(int i, double offset);

  /// Sets coordinate i's velocity.
  void SetVelocity(int i, double velocity) { velocity_[i] = velocity; }

  const Coordinates& position() const { return position_; }
  const Coordinates& velocity() const { return velocity_; }
  /// The covariance of each coordinate's (position, velocity).
  const cv::Matx22d& covariance() const { return covariance_; }
  /// The variance of a measurement's difference from the predicted position, for a
  /// measurement of the filter's own standard deviation.
  double InnovationVariance() const { return covariance_(0, 0) + measurement_variance_; }

 private:
  int coordinates_;
  Coordinates position_, velocity_;
  cv::Matx22d covariance_;
  double measurement_variance_;
  double acceleration_variance_;
};

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_MOTION_FILTER_H_
