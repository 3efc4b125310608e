#include "testing/track_scores.h"

#include <gtest/gtest.h>

#include <vector>

using rectangulos::QuadList;
using rectangulos::Track;

namespace {

TrueSheet Sheet(int id, cv::Point2d at, bool still = false, bool inside = true) {
  TrueSheet sheet;
  sheet.id = id;
  sheet.corners = {at, at + cv::Point2d(100, 0), at + cv::Point2d(100, 80),
                   at + cv::Point2d(0, 80)};
  sheet.still = still;
  sheet.inside = inside;
  return sheet;
}

Track TrackOf(std::int64_t id, const TrueSheet& sheet, cv::Point2d off = {}) {
  Track track;
  track.id = id;
  for (int k = 0; k < 4; ++k) track.corners[k] = cv::Point2f(sheet.corners[k] + off);
  return track;
}

QuadList Raw(const TrueSheet& sheet, cv::Point off) {
  QuadList quad;
  // Anticlockwise from another corner, as the contours mode may list it.
  for (int k : {2, 1, 0, 3}) quad.push_back(cv::Point(sheet.corners[k]) + off);
  return quad;
}

TEST(TrackScorer, ScoresTracksThatAreTheTruthAsPerfect) {
  TrackScorer scorer;
  for (int i = 0; i < 10; ++i) {
    // A little shake, a pixel from frame to frame: the still sheet moves with the camera, its
    // raw corners (whole pixels) do not.
    const cv::Point2d shake(i % 2 ? 0.5 : -0.5, 0);
    const TrueSheet a = Sheet(1, cv::Point2d(50, 50) + shake, i > 0);
    const TrueSheet b = Sheet(2, cv::Point2d(300 - 5 * i, 200) + shake);
    scorer.Add({a, b}, Raw(a, {3, 0}), {TrackOf(7, a), TrackOf(8, b)});
  }
  const TrackScores& s = scorer.scores();
  EXPECT_EQ(s.objects, 2);
  EXPECT_EQ(s.frames, 20);
  EXPECT_EQ(s.switches, 0);
  EXPECT_EQ(s.fragments, 0);
  EXPECT_EQ(s.TrackCoverage(), 1);
  EXPECT_EQ(s.RawCoverage(), 0.5);
  EXPECT_NEAR(s.RawError(), 3, 1e-9);
  EXPECT_NEAR(s.TrackError(), 0, 1e-4);
  EXPECT_EQ(s.track_jitter_pairs, 9);
  EXPECT_NEAR(s.TrackJitter(), 0, 1e-4) << "the shake is the truth's own";
  EXPECT_NEAR(s.RawJitter(), 1, 1e-9) << "the raw corners hold still as the truth shakes";
}

TEST(TrackScorer, CountsSwitchesAndFragments) {
  TrackScorer scorer;
  const TrueSheet a = Sheet(1, {50, 50}), b = Sheet(2, {300, 200});
  scorer.Add({a, b}, {}, {TrackOf(1, a), TrackOf(2, b)});
  scorer.Add({a, b}, {}, {TrackOf(2, a), TrackOf(1, b)});  // the ids swapped: two switches
  scorer.Add({a, b}, {}, {TrackOf(3, a)});                 // a new id for a: a fragment
  scorer.Add({a, b}, {}, {TrackOf(3, a), TrackOf(1, b)});  // b lost, then found by its last id
  EXPECT_EQ(scorer.scores().switches, 2);
  EXPECT_EQ(scorer.scores().fragments, 1);
  EXPECT_NEAR(scorer.scores().TrackCoverage(), 7.0 / 8, 1e-12);
}

TEST(TrackScorer, MatchesOnlyWithinTheDistanceAndCountsOnlySheetsInside) {
  TrackScorer scorer(10);
  const TrueSheet a = Sheet(1, {50, 50}), outside = Sheet(2, {-30, 50}, false, false);
  scorer.Add({a, outside}, Raw(a, {11, 0}), {TrackOf(1, a, {9.5, 0}), TrackOf(2, outside)});
  const TrackScores& s = scorer.scores();
  EXPECT_EQ(s.frames, 1);
  EXPECT_EQ(s.raw_covered, 0);
  EXPECT_EQ(s.track_covered, 1);
  EXPECT_NEAR(s.TrackError(), 9.5, 1e-4);
  EXPECT_NEAR(MeanCornerDistance({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                 {{10, 1}, {10, 11}, {0, 11}, {0, 1}}),
              1, 1e-12);
}

}  // namespace
