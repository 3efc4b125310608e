#include "analysis/tracking/track_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackerSettings;

namespace analysis {
namespace {

Corners CornersFrom(std::vector<cv::Point> points) { return Clockwise(points.data()); }

TEST(Clockwise, StartsAtTheSmallestSumAndRunsClockwiseOnTheScreen) {
  const Corners expected{{{10, 10}, {50, 12}, {48, 40}, {8, 38}}};
  // The same quadrilateral in every order a contour may give it.
  const std::vector<std::vector<cv::Point>> orders = {{{10, 10}, {50, 12}, {48, 40}, {8, 38}},
                                                      {{48, 40}, {8, 38}, {10, 10}, {50, 12}},
                                                      {{10, 10}, {8, 38}, {48, 40}, {50, 12}},
                                                      {{50, 12}, {10, 10}, {8, 38}, {48, 40}}};
  for (const auto& order : orders) EXPECT_EQ(CornersFrom(order), expected);
}

TEST(FirstCorner, KeepsItsCornerUntilAnotherIsClearlyNearerTheTopLeft) {
  // A square turned by 45 degrees: its top and left corners have nearly the same x + y.
  const Corners diamond{{{50, 10}, {90, 50}, {50, 90}, {9.5, 50}}};
  EXPECT_EQ(FirstCorner(diamond, -1), 3);
  EXPECT_EQ(FirstCorner(diamond, 0), 0) << "within a tenth of the mean side: kept";
  const Corners turned{{{50, 20}, {90, 50}, {50, 90}, {10, 50}}};
  EXPECT_EQ(FirstCorner(turned, 0), 3) << "smaller by more than a tenth of the side";
  EXPECT_EQ(FirstCorner(turned, 3), 3);
}

TEST(TrackGeometry, TurnsARectangleToCorrespond) {
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, TrackerSettings());
  const Coordinates reference = CoordinatesOf({{{10, 10}, {50, 10}, {50, 40}, {10, 40}}});
  const Coordinates turned = CoordinatesOf({{{51, 41}, {11, 41}, {11, 11}, {51, 11}}});
  const Coordinates aligned = geometry.Aligned(turned, reference);
  EXPECT_EQ(CornersOf(aligned)[0], cv::Point2d(11, 11));
  EXPECT_NEAR(geometry.Distance(aligned, reference), std::sqrt(2), 1e-12);
  EXPECT_NEAR(geometry.Farthest(aligned, reference), std::sqrt(2), 1e-12);
}

TEST(TrackGeometry, SwapsASegmentsEndsToCorrespond) {
  const TrackGeometry geometry(ResultKind::kSegments, TrackerSettings());
  const Coordinates reference(0, 0, 100, 0, 0, 0, 0, 0);
  const Coordinates reversed(101, 2, 1, 2, 0, 0, 0, 0);
  const Coordinates aligned = geometry.Aligned(reversed, reference);
  EXPECT_EQ(aligned, Coordinates(1, 2, 101, 2, 0, 0, 0, 0));
  EXPECT_TRUE(geometry.Duplicates(aligned, reference));
  EXPECT_FALSE(geometry.Duplicates(reversed, reference)) << "taken as they come, far apart";
}

TEST(TrackGeometry, WritesALineNearThetaZeroAsTheOneNearPi) {
  TrackerSettings settings;
  const TrackGeometry geometry(ResultKind::kLines, settings);
  const double scale = settings.line_gate_rho / settings.line_gate_theta;
  FrameAnalysis found;
  found.mode = AnalysisMode::kStandardHough;
  found.lines = {{-100, 0.01f}, {100, static_cast<float>(CV_PI - 0.01)}};
  const Coordinates near_zero = geometry.Finding(found, 0);
  const Coordinates near_pi = geometry.Finding(found, 1);
  // (-100, 0.01) and (100, pi - 0.01) are lines 0.02 radians apart across the wrap.
  const Coordinates aligned = geometry.Aligned(near_zero, near_pi);
  EXPECT_NEAR(aligned[0], 100, 1e-9);
  EXPECT_NEAR(aligned[1] / scale, CV_PI + 0.01, 1e-6);
  EXPECT_NEAR(geometry.Distance(aligned, near_pi), 0.02 * scale, 1e-4);
  EXPECT_TRUE(geometry.Duplicates(aligned, near_pi));
  Track track;
  geometry.Report(aligned, 0, track);
  EXPECT_NEAR(track.line[0], -100, 1e-4);
  EXPECT_NEAR(track.line[1], 0.01, 1e-6);
}

TEST(TrackGeometry, KeepsALinesFilterThetaWithinAHalfTurn) {
  const TrackGeometry geometry(ResultKind::kLines, TrackerSettings());
  const double half_turn = geometry.HalfTurn();
  MotionFilter filter(Coordinates(40, half_turn - 1, 0, 0, 0, 0, 0, 0), 2, 1, 1, 10, 10);
  filter.Correct(Coordinates(42, half_turn + 3, 0, 0, 0, 0, 0, 0), 1);
  const double rho = filter.position()[0], theta = filter.position()[1];
  const double rho_speed = filter.velocity()[0];
  ASSERT_GE(theta, half_turn);
  geometry.Normalise(filter);
  EXPECT_NEAR(filter.position()[1], theta - half_turn, 1e-9);
  EXPECT_EQ(filter.position()[0], -rho);
  EXPECT_EQ(filter.velocity()[0], -rho_speed);
  Track track;
  geometry.Report(filter.position(), 0, track);
  EXPECT_GE(track.line[1], 0);
  EXPECT_LT(track.line[1], static_cast<float>(CV_PI));
}

TEST(TrackGeometry, FindsTheCornersCutOffByTheFramesBorder) {
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, TrackerSettings());
  const cv::Size frame(320, 240);
  const Coordinates entering = CoordinatesOf({{{0, 50}, {60, 48}, {62, 120}, {1, 122}}});
  EXPECT_EQ(geometry.CutPoints(entering, frame), 0b1001u);
  EXPECT_EQ(geometry.CutPoints(entering, cv::Size()), 0u);
  const Coordinates outline = CoordinatesOf({{{0, 0}, {319, 0}, {319, 239}, {0, 239}}});
  EXPECT_EQ(geometry.CutPoints(outline, frame), 0u) << "the frame's own outline";
  // The cut corners are not held to the gate, and move as the rest of the shape does.
  const Coordinates predicted = CoordinatesOf({{{5, 50}, {63, 48}, {65, 120}, {6, 122}}});
  EXPECT_NEAR(geometry.Farthest(entering, predicted, 0b1001u), 3, 1e-12);
  MotionFilter filter(predicted, 8, 1, 1, 10, 10);
  filter.SetVelocity(2, 30), filter.SetVelocity(4, 30), filter.SetVelocity(5, 10);
  geometry.FollowCutCorners(0b1001u, filter);
  EXPECT_EQ(filter.velocity(), Coordinates(30, 5, 30, 0, 30, 10, 30, 5));
}

TEST(TrackGeometry, SaysWhenAShapeHasLeftTheFrame) {
  const cv::Size frame(320, 240);
  const TrackGeometry quads(ResultKind::kQuadrilaterals, TrackerSettings());
  EXPECT_FALSE(quads.Outside(CoordinatesOf({{{300, 10}, {330, 10}, {330, 40}, {300, 40}}}), frame));
  EXPECT_TRUE(quads.Outside(CoordinatesOf({{{321, 10}, {350, 10}, {350, 40}, {321, 40}}}), frame));
  EXPECT_FALSE(quads.Outside(CoordinatesOf({{{321, 10}, {350, 10}, {350, 40}, {321, 40}}}), {}));
  TrackerSettings settings;
  const TrackGeometry lines(ResultKind::kLines, settings);
  const double scale = settings.line_gate_rho / settings.line_gate_theta;
  EXPECT_FALSE(lines.Outside(Coordinates(300, 0, 0, 0, 0, 0, 0, 0), frame));  // x = 300
  EXPECT_TRUE(lines.Outside(Coordinates(330, 0, 0, 0, 0, 0, 0, 0), frame));   // x = 330
  EXPECT_TRUE(lines.Outside(Coordinates(-5, CV_PI / 2 * scale, 0, 0, 0, 0, 0, 0), frame));
}

}  // namespace
}  // namespace analysis
