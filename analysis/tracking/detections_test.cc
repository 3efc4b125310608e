#include "analysis/tracking/detections.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using rectangulos::AnalysisMode;
using rectangulos::DistinctQuadrilaterals;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;
using rectangulos::TrackerSettings;

namespace analysis {
namespace {

// Rectangles as the contours mode finds them: each outline several times, a few pixels apart,
// in either direction round and from any corner, the outlines of a frame near one another.
QuadList RepeatedOutlines(int outlines, int repeats, cv::RNG& rng) {
  QuadList quads;
  for (int o = 0; o < outlines; ++o) {
    const cv::Point origin(rng.uniform(0, 600), rng.uniform(0, 400));
    const cv::Point size(rng.uniform(30, 200), rng.uniform(30, 200));
    for (int r = 0; r < repeats; ++r) {
      std::vector<cv::Point> quad = {origin, origin + cv::Point(size.x, 0), origin + size,
                                     origin + cv::Point(0, size.y)};
      for (cv::Point& p : quad) p += cv::Point(rng.uniform(-6, 7), rng.uniform(-6, 7));
      if (rng.uniform(0, 2)) std::reverse(quad.begin(), quad.end());
      std::rotate(quad.begin(), quad.begin() + rng.uniform(0, 4), quad.end());
      quads.insert(quads.end(), quad.begin(), quad.end());
    }
  }
  return quads;
}

FrameAnalysis Quads(QuadList quads) {
  FrameAnalysis found;
  found.quads = std::move(quads);
  return found;
}

TEST(ReadDetections, FirstFindingsAreTheDistinctQuadrilaterals) {
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, TrackerSettings());
  cv::RNG rng(11);
  for (int round = 0; round < 20; ++round) {
    const FrameAnalysis found = Quads(RepeatedOutlines(12, 4, rng));
    const std::vector<Detection> detections = ReadDetections(found, geometry, 4096, 256);
    const QuadList distinct = DistinctQuadrilaterals(found.quads);
    ASSERT_EQ(detections.size() * 4, distinct.size()) << round;
    std::vector<int> owner(found.quads.size() / 4, -1);
    for (size_t d = 0; d < detections.size(); ++d) {
      const int first = detections[d].findings[0].index;
      EXPECT_TRUE(std::equal(distinct.begin() + 4 * d, distinct.begin() + 4 * d + 4,
                             found.quads.begin() + 4 * first))
          << round << " " << d;
      Coordinates sum;
      for (const Finding& f : detections[d].findings) {
        EXPECT_EQ(owner[f.index], -1) << "each finding in one detection";
        owner[f.index] = static_cast<int>(d);
        sum += f.coordinates;
      }
      const Coordinates mean = sum * (1.0 / detections[d].findings.size());
      EXPECT_LT(cv::norm(mean - detections[d].mean), 1e-9);
    }
    EXPECT_EQ(std::count(owner.begin(), owner.end(), -1), 0) << "every finding in one";
  }
}

TEST(ReadDetections, ReadsNoMoreThanItIsAllowedTo) {
  const TrackGeometry geometry(ResultKind::kQuadrilaterals, TrackerSettings());
  cv::RNG rng(12);
  const FrameAnalysis found = Quads(RepeatedOutlines(300, 3, rng));
  const std::vector<Detection> detections = ReadDetections(found, geometry, 600, 50);
  ASSERT_EQ(detections.size(), 50u);
  for (const Detection& detection : detections) {
    for (const Finding& f : detection.findings) EXPECT_LT(f.index, 600);
  }
}

TEST(ReadDetections, MergesLinesAcrossTheWrapAndLeavesOutWhatIsNotFinite) {
  const TrackGeometry geometry(ResultKind::kLines, TrackerSettings());
  FrameAnalysis found;
  found.mode = AnalysisMode::kStandardHough;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  found.lines = {{50, 0.0f}, {nan, 1.0f}, {-51, 3.12f}, {50, 1.0f}, {10, infinity}, {52, 0.03f}};
  const std::vector<Detection> detections = ReadDetections(found, geometry, 4096, 256);
  ASSERT_EQ(detections.size(), 2u);
  ASSERT_EQ(detections[0].findings.size(), 3u);
  EXPECT_EQ(detections[0].findings[1].index, 2);
  EXPECT_EQ(detections[0].findings[2].index, 5);
  EXPECT_EQ(detections[1].findings[0].index, 3);
}

TEST(ReadDetections, MergesSegmentsEitherWayRound) {
  const TrackGeometry geometry(ResultKind::kSegments, TrackerSettings());
  FrameAnalysis found;
  found.mode = AnalysisMode::kProbabilisticHough;
  found.segments = {{10, 10, 200, 20}, {202, 22, 12, 8}, {10, 40, 200, 50}};
  const std::vector<Detection> detections = ReadDetections(found, geometry, 4096, 256);
  ASSERT_EQ(detections.size(), 2u);
  EXPECT_EQ(detections[0].findings.size(), 2u);
  EXPECT_EQ(detections[0].mean, Coordinates(11, 9, 201, 21, 0, 0, 0, 0));
}

}  // namespace
}  // namespace analysis
