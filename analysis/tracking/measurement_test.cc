#include "analysis/tracking/measurement.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

using rectangulos::FrameAnalysis;
using rectangulos::TrackerSettings;

namespace analysis {
namespace {

// A light 100 x 80 rectangle from (60, 40) on a darker frame, found three times, a few pixels
// inside its outline as the contours mode finds it.
struct Fixture {
  cv::Mat frame{240, 320, CV_8UC3, cv::Scalar(60, 70, 80)};
  FrameAnalysis found;
  Fixture() {
    frame(cv::Rect(60, 40, 100, 80)).setTo(cv::Scalar(220, 225, 230));
    for (int inset : {3, 2, 4}) {
      found.quads.insert(found.quads.end(), {{60 + inset, 40 + inset},
                                             {159 - inset, 40 + inset},
                                             {159 - inset, 119 - inset},
                                             {60 + inset, 119 - inset}});
    }
  }
};

TEST(Measure, ReportsTheFindingNearestWhereTheTrackWasExpected) {
  const Fixture f;
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, TrackerSettings());
  const Detection detection = ReadDetections(f.found, geometry, 100, 10).at(0);
  ASSERT_EQ(detection.findings.size(), 3u);
  const Coordinates expected = CoordinatesOf({{{62, 42}, {157, 42}, {157, 117}, {62, 117}}});
  EXPECT_EQ(Measure(detection, expected, cv::Mat(), true, geometry, {}).raw_index, 1);
  EXPECT_EQ(Measure(detection, detection.mean, cv::Mat(), true, geometry, {}).raw_index, 0);
}

TEST(Measure, FitsARectanglesCornersToTheFramesEdges) {
  const Fixture f;
  TrackerSettings settings;
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, settings);
  const Detection detection = ReadDetections(f.found, geometry, 100, 10).at(0);
  const Measurement fitted = Measure(detection, detection.mean, f.frame, false, geometry, settings);
  ASSERT_TRUE(fitted.fit && fitted.fit->fitted);
  // The outline runs between pixels: its corners at half pixels.
  const Corners outline{{{59.5, 39.5}, {159.5, 39.5}, {159.5, 119.5}, {59.5, 119.5}}};
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(cv::norm(CornersOf(fitted.coordinates)[k] - outline[k]), 0.1);
  EXPECT_EQ(fitted.sigma, settings.measurement_noise);
  // Without the frame, or with corners not to be refined, the findings' mean, taken as rougher.
  for (const bool refine : {true, false}) {
    settings.refine_corners = refine;
    settings.best_crops = !refine;
    const Measurement m =
        Measure(detection, detection.mean, refine ? cv::Mat() : f.frame, false, geometry, settings);
    EXPECT_EQ(m.coordinates, detection.mean);
    EXPECT_EQ(m.sigma, 4 * settings.measurement_noise);
    EXPECT_EQ(m.fit.has_value(), !refine) << "fitted for a crop's sharpness all the same";
  }
}

TEST(Measure, TakesALineAsItIsFound) {
  FrameAnalysis found;
  found.mode = rectangulos::AnalysisMode::kStandardHough;
  found.lines = {{-40, 0.01f}};
  const TrackGeometry geometry(ResultKind::kLines, TrackerSettings());
  const Detection detection = ReadDetections(found, geometry, 100, 10).at(0);
  const Coordinates reference = geometry.Aligned(detection.mean, detection.mean);
  const Coordinates near_pi(40, geometry.HalfTurn() - 1, 0, 0, 0, 0, 0, 0);
  const Measurement m = Measure(detection, near_pi, cv::Mat(240, 320, CV_8UC3), true, geometry, {});
  EXPECT_FALSE(m.fit);
  EXPECT_EQ(m.sigma, TrackerSettings().measurement_noise);
  EXPECT_NEAR(m.coordinates[0], 40, 1e-9) << "written as the track writes it";
  EXPECT_EQ(reference, detection.mean);
}

}  // namespace
}  // namespace analysis
