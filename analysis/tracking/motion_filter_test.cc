#include "analysis/tracking/motion_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace analysis {
namespace {

// The textbook Kalman filter of one point (x, y, vx, vy) under the same model, matrices in full.
struct FullFilter {
  cv::Matx41d state;
  cv::Matx44d covariance;
  double acceleration_variance;

  void Predict(double t) {
    const cv::Matx44d f(1, 0, t, 0, 0, 1, 0, t, 0, 0, 1, 0, 0, 0, 0, 1);
    const cv::Matx<double, 4, 2> g(t * t / 2, 0, 0, t * t / 2, t, 0, 0, t);
    state = f * state;
    covariance = f * covariance * f.t() + g * g.t() * acceleration_variance;
  }
  void Correct(cv::Point2d z, double sigma) {
    const cv::Matx<double, 2, 4> h(1, 0, 0, 0, 0, 1, 0, 0);
    const cv::Matx22d s = h * covariance * h.t() + cv::Matx22d::eye() * (sigma * sigma);
    const cv::Matx<double, 4, 2> gain = covariance * h.t() * s.inv();
    state += gain * (cv::Matx21d(z.x, z.y) - h * state);
    covariance = (cv::Matx44d::eye() - gain * h) * covariance;
  }
};

Coordinates Point(double x, double y) { return Coordinates(x, y, 0, 0, 0, 0, 0, 0); }

TEST(MotionFilter, MatchesTheFullKalmanFilterOfAPoint) {
  const double measurement = 1.5, acceleration = 80, speed = 100;
  MotionFilter filter(Point(10, 20), 2, 2.0, measurement, acceleration, speed);
  FullFilter full{
      {10, 20, 0, 0},
      cv::Matx44d(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, speed * speed, 0, 0, 0, 0, speed * speed),
      acceleration * acceleration};
  cv::RNG rng(3);
  double time = 0;
  for (int step = 0; step < 200; ++step) {
    // Uneven intervals, rough and fine measurements, and frames without one, of a point moving
    // as the model expects.
    const double t = rng.uniform(0.0, 0.1);
    time += t;
    filter.Predict(t);
    full.Predict(t);
    if (step % 7 == 3) continue;
    const cv::Point2d z(10 + 60 * time + rng.gaussian(1), 20 - 25 * time + rng.gaussian(1));
    const double sigma = step % 5 == 0 ? 6.0 : measurement;
    filter.Correct(Point(z.x, z.y), sigma);
    full.Correct(z, sigma);
    ASSERT_NEAR(filter.position()[0], full.state(0), 1e-7) << step;
    ASSERT_NEAR(filter.position()[1], full.state(1), 1e-7) << step;
    ASSERT_NEAR(filter.velocity()[0], full.state(2), 1e-6) << step;
    ASSERT_NEAR(filter.velocity()[1], full.state(3), 1e-6) << step;
    ASSERT_NEAR(filter.covariance()(0, 0), full.covariance(0, 0), 1e-7) << step;
    ASSERT_NEAR(filter.covariance()(1, 1), full.covariance(2, 2), 1e-6) << step;
    ASSERT_NEAR(filter.covariance()(0, 1), full.covariance(0, 2), 1e-6) << step;
  }
}

TEST(MotionFilter, LearnsAConstantVelocityAndPredictsAlongIt) {
  MotionFilter filter(Point(0, 0), 2, 1, 1, 50, 100);
  const double dt = 1.0 / 30;
  for (int i = 1; i <= 60; ++i) {
    filter.Predict(dt);
    filter.Correct(Point(90 * i * dt, -30 * i * dt), 1);
  }
  EXPECT_NEAR(filter.velocity()[0], 90, 1);
  EXPECT_NEAR(filter.velocity()[1], -30, 1);
  filter.Predict(0.5);  // half a second without a measurement
  EXPECT_NEAR(filter.position()[0], 90 * 2.5, 1);
  EXPECT_NEAR(filter.position()[1], -30 * 2.5, 1);
  EXPECT_GT(filter.InnovationVariance(), filter.covariance()(0, 0));
}

TEST(MotionFilter, MovesAStillPointFarLessThanItsMeasurementsDo) {
  MotionFilter filter(Point(50, 50), 2, 1, 1, 100, 100);
  cv::RNG rng(5);
  double measured_steps = 0, estimated_steps = 0, last_measured = 50, last_estimated = 50;
  for (int i = 0; i < 300; ++i) {
    const double z = 50 + rng.gaussian(1);
    filter.Predict(1.0 / 30);
    filter.Correct(Point(z, 50), 1);
    if (i >= 30) {
      measured_steps += std::fabs(z - last_measured);
      estimated_steps += std::fabs(filter.position()[0] - last_estimated);
    }
    last_measured = z, last_estimated = filter.position()[0];
  }
  EXPECT_LT(estimated_steps, measured_steps / 3);
}

// A point held still for two seconds sets off at 90 pixels a second: its velocity is taken up
// within a few frames, far sooner than the acceleration allowed for would.
TEST(MotionFilter, TakesUpAMotionThatChangesAllAtOnce) {
  MotionFilter filter(Point(50, 50), 2, 0.5, 0.5, 100, 100);
  const double dt = 1.0 / 30;
  for (int i = 0; i < 60; ++i) {
    filter.Predict(dt);
    filter.Correct(Point(50, 50), 0.5);
  }
  for (int i = 1; i <= 6; ++i) {
    filter.Predict(dt);
    filter.Correct(Point(50 + 3 * i, 50), 0.5);
  }
  EXPECT_NEAR(filter.velocity()[0], 90, 15);
  EXPECT_NEAR(filter.position()[0], 68, 1);
  filter.Predict(10 * dt);
  EXPECT_NEAR(filter.position()[0], 98, 6) << "carried on at its new speed";
}

TEST(MotionFilter, NegatesAndShiftsOneCoordinate) {
  MotionFilter filter(Point(4, 7), 2, 1, 1, 10, 10);
  filter.Predict(0.1);
  filter.Correct(Point(5, 7), 1);
  const Coordinates position = filter.position(), velocity = filter.velocity();
  filter.Negate(0);
  filter.Shift(1, 2.5);
  EXPECT_EQ(filter.position()[0], -position[0]);
  EXPECT_EQ(filter.velocity()[0], -velocity[0]);
  EXPECT_EQ(filter.position()[1], position[1] + 2.5);
  EXPECT_EQ(filter.velocity()[1], velocity[1]);
}

}  // namespace
}  // namespace analysis
