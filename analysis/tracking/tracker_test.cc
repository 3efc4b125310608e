// The tracker's rules, on findings made up frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;
using rectangulos::TrackState;

namespace {

constexpr double kFrameTime = 1.0 / 30;

// A rectangle as the contours mode lists it: from its bottom-right corner, anticlockwise.
std::vector<cv::Point> Rectangle(cv::Point2d top_left, cv::Size size) {
  const cv::Point p(static_cast<int>(std::lround(top_left.x)),
                    static_cast<int>(std::lround(top_left.y)));
  return {p + cv::Point(size.width, size.height), p + cv::Point(size.width, 0), p,
          p + cv::Point(0, size.height)};
}

FrameAnalysis Quads(const std::vector<std::vector<cv::Point>>& quads) {
  FrameAnalysis found;
  for (const auto& quad : quads) found.quads.insert(found.quads.end(), quad.begin(), quad.end());
  // The analysis's images say the frame's size.
  found.annotated = cv::Mat(480, 640, CV_8UC3, cv::Scalar());
  return found;
}

TEST(Tracker, NumbersTracksFromOneInOrderOfBirth) {
  Tracker tracker;
  TrackedFrame out = tracker.Update(Quads({Rectangle({50, 50}, {80, 60})}), 0);
  ASSERT_EQ(out.tracks.size(), 1u);
  EXPECT_EQ(out.tracks[0].id, 1);
  EXPECT_EQ(out.tracks[0].state, TrackState::kNew);
  EXPECT_EQ(out.tracks[0].seen, 1);
  EXPECT_EQ(out.tracks[0].age, 1);
  EXPECT_EQ(out.tracks[0].raw_index, 0);
  out = tracker.Update(Quads({Rectangle({300, 300}, {90, 70}), Rectangle({51, 50}, {80, 60}),
                              Rectangle({400, 50}, {60, 60})}),
                       kFrameTime);
  ASSERT_EQ(out.tracks.size(), 3u);
  EXPECT_EQ(out.tracks[0].id, 1);
  EXPECT_EQ(out.tracks[0].raw_index, 1);
  EXPECT_EQ(out.tracks[1].id, 2);
  EXPECT_EQ(out.tracks[1].raw_index, 0) << "born in the order of the findings";
  EXPECT_EQ(out.tracks[2].id, 3);
  EXPECT_EQ(out.tracks[2].raw_index, 2);
}

TEST(Tracker, ReportsCornersFromTheTopLeftClockwise) {
  Tracker tracker;
  const TrackedFrame out = tracker.Update(Quads({Rectangle({50, 40}, {80, 60})}), 0);
  const std::array<cv::Point2f, 4> expected = {cv::Point2f(50, 40), cv::Point2f(130, 40),
                                               cv::Point2f(130, 100), cv::Point2f(50, 100)};
  EXPECT_EQ(out.tracks.at(0).corners, expected);
}

TEST(Tracker, GivesAllOfAnOutlinesDuplicatesToOneTrack) {
  Tracker tracker;
  for (int i = 0; i < 20; ++i) {
    // The outline three times, a few pixels apart, in another order each frame.
    std::vector<std::vector<cv::Point>> quads = {Rectangle({100.0 + i, 100}, {120, 90}),
                                                 Rectangle({103.0 + i, 102}, {115, 86}),
                                                 Rectangle({98.0 + i, 99}, {124, 93})};
    std::rotate(quads.begin(), quads.begin() + i % 3, quads.end());
    quads[1] = {quads[1][2], quads[1][3], quads[1][0], quads[1][1]};
    // And once more beyond the duplicates' 8 pixels, but well within the track's gate: a part
    // of it, not another object.
    quads.push_back(Rectangle({90.0 + i, 91}, {140, 108}));
    const TrackedFrame out = tracker.Update(Quads(quads), i * kFrameTime);
    ASSERT_EQ(out.tracks.size(), 1u) << i;
    EXPECT_EQ(out.tracks[0].id, 1);
    EXPECT_GE(out.tracks[0].raw_index, 0);
    EXPECT_LT(out.tracks[0].raw_index, 3) << "the nearest to its prediction";
    EXPECT_TRUE(out.ended.empty());
  }
}

// A sheet partly covered by another passing over it: what is left of it in view is found as a
// quadrilateral of which two corners are the other sheet's, near enough on average to be taken
// for it. Those corners are beyond the gate: the track is carried on where it was (the part
// may start a track of its own), and takes up the whole sheet when it is found again.
TEST(Tracker, TakesNoFindingWithACornerBeyondTheGate) {
  Tracker tracker;
  const std::vector<cv::Point> whole = Rectangle({100, 100}, {120, 90});
  std::vector<cv::Point> part = whole;
  part[0].x -= 30, part[1].x -= 30;  // the right side, 30 pixels further left
  for (int i = 0; i < 30; ++i) {
    const bool covered = i >= 10 && i < 20;
    const TrackedFrame out = tracker.Update(Quads({covered ? part : whole}), i * kFrameTime);
    ASSERT_FALSE(out.tracks.empty());
    const Track& sheet = out.tracks[0];
    EXPECT_EQ(sheet.id, 1);
    EXPECT_EQ(sheet.state, covered ? TrackState::kLost
                           : i < 2 ? TrackState::kNew
                                   : TrackState::kStable);
    EXPECT_LT(std::fabs(sheet.corners[1].x - 220), 0.5) << i;
    for (const Track& other : out.tracks) {
      if (other.id != 1) {
        EXPECT_NE(other.raw_index, covered ? rectangulos::kNoRawIndex : 0) << i;
      }
    }
  }
}

// A rectangle moving at (90, 30) pixels a second, not found in frames 10 to 24.
TEST(Tracker, CarriesATrackThroughMissesOnItsMotion) {
  Tracker tracker;
  for (int i = 0; i < 40; ++i) {
    const cv::Point2d at(100 + 3.0 * i, 80 + 1.0 * i);
    const bool found = i < 10 || i >= 25;
    const TrackedFrame out =
        tracker.Update(found ? Quads({Rectangle(at, {100, 80})}) : Quads({}), i * kFrameTime);
    ASSERT_EQ(out.tracks.size(), 1u) << i;
    const Track& t = out.tracks[0];
    EXPECT_EQ(t.id, 1);
    EXPECT_EQ(t.state, found ? (i < 2 ? TrackState::kNew : TrackState::kStable) : TrackState::kLost)
        << i;
    EXPECT_EQ(t.raw_index, found ? 0 : rectangulos::kNoRawIndex);
    EXPECT_EQ(t.age, i + 1);
    EXPECT_EQ(t.seen, found ? std::min(i, 10) + std::max(0, i - 24) + (i < 10 ? 1 : 0) : 10);
    EXPECT_LT(cv::norm(cv::Point2d(t.corners[0]) - at), 1.5) << i;
  }
}

TEST(Tracker, EndsATrackMissedForLongerThanTheLimitByTimeNotFrames) {
  for (const double rate : {30.0, 120.0}) {
    Tracker tracker;
    const auto update = [&](int frame, bool found) {
      return tracker.Update(found ? Quads({Rectangle({200, 200}, {90, 90})}) : Quads({}),
                            frame / rate);
    };
    for (int i = 0; i < 5; ++i) update(i, true);
    // Last found at frame 4: lost for just under a second, then found again.
    const int under = static_cast<int>(0.95 * rate);
    for (int i = 5; i <= 4 + under; ++i) ASSERT_EQ(update(i, false).tracks.size(), 1u) << rate;
    ASSERT_EQ(update(5 + under, true).tracks.at(0).id, 1);
    // Now lost for longer than a second: ended once, in the frame it ends, then gone.
    const int start = 6 + under, over = static_cast<int>(1.05 * rate);
    std::vector<std::int64_t> ended;
    for (int i = start; i <= start + over; ++i) {
      const TrackedFrame out = update(i, false);
      ended.insert(ended.end(), out.ended.begin(), out.ended.end());
      EXPECT_EQ(out.tracks.size(), ended.empty() ? 1u : 0u);
    }
    EXPECT_EQ(ended, std::vector<std::int64_t>{1}) << rate;
    EXPECT_EQ(update(start + over + 1, true).tracks.at(0).id, 2) << "never reused";
  }
}

// Two rectangles pass each other, one moving right and the other left, overlapping as they
// pass, neither found for five frames while they overlap most.
TEST(Tracker, KeepsTheIdsOfObjectsThatPassEachOther) {
  Tracker tracker;
  std::int64_t rightwards = 0, leftwards = 0;
  for (int i = 0; i < 60; ++i) {
    const cv::Point2d a(100 + 4.0 * i, 200), b(436 - 4.0 * i, 214);
    const bool hidden = i >= 19 && i < 24;
    const TrackedFrame out =
        tracker.Update(hidden ? Quads({}) : Quads({Rectangle(a, {60, 40}), Rectangle(b, {60, 40})}),
                       i * kFrameTime);
    ASSERT_EQ(out.tracks.size(), 2u) << i;
    for (const Track& t : out.tracks) {
      const bool moving_right = cv::norm(cv::Point2d(t.corners[0]) - a) < 3;
      ASSERT_TRUE(moving_right || cv::norm(cv::Point2d(t.corners[0]) - b) < 3) << i;
      std::int64_t& id = moving_right ? rightwards : leftwards;
      if (id == 0) id = t.id;
      EXPECT_EQ(t.id, id) << i;
    }
  }
  EXPECT_NE(rightwards, leftwards);
}

// A rectangle comes to lie where another, lost since, is carried: one object, two tracks. The
// one found less often ends there, long before a second without it.
TEST(Tracker, EndsTheLesserOfTwoTracksThatComeToFollowOneObject) {
  Tracker tracker;
  std::vector<int> ends;
  for (int i = 0; i < 34; ++i) {
    // Within 8 pixels of the lost one's place from frame 28; that one would last to frame 36.
    const cv::Point2d moving(60 + 4.0 * i, 100);
    std::vector<std::vector<cv::Point>> quads = {Rectangle(moving, {80, 60})};
    if (i < 5) quads.push_back(Rectangle({180, 100}, {80, 60}));
    const TrackedFrame out = tracker.Update(Quads(quads), i * kFrameTime);
    ASSERT_EQ(out.tracks.at(0).id, 1);
    if (!out.ended.empty()) ends.push_back(i);
    EXPECT_EQ(out.ended, ends.size() == 1 && ends[0] == i ? std::vector<std::int64_t>{2}
                                                          : std::vector<std::int64_t>{});
  }
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GE(ends[0], 28);
  EXPECT_LE(ends[0], 30);
}

TEST(Tracker, EndsATrackOnceItHasLeftTheFrame) {
  Tracker tracker;
  std::vector<int> ended_at;
  for (int i = 0; i < 40; ++i) {
    // 640 pixels wide: the rectangle's left side passes the border at frame 28.
    const cv::Point2d at(500 + 5.0 * i, 200);
    const bool in_view = at.x + 60 < 640;
    const TrackedFrame out =
        tracker.Update(in_view ? Quads({Rectangle(at, {60, 50})}) : Quads({}), i * kFrameTime);
    if (!out.ended.empty()) ended_at.push_back(i);
  }
  ASSERT_EQ(ended_at.size(), 1u);
  EXPECT_GE(ended_at[0], 28);
  EXPECT_LE(ended_at[0], 30) << "well before a second without it";
}

TEST(Tracker, FollowsALineAcrossThetaPi) {
  Tracker tracker;
  for (int i = 0; i < 40; ++i) {
    // A line turning by a degree a frame, passing theta = pi, which the transform writes as
    // theta near 0 with rho negated.
    double theta = CV_PI - 0.3 + i * CV_PI / 180, rho = 150;
    if (theta >= CV_PI) theta -= CV_PI, rho = -rho;
    FrameAnalysis found;
    found.mode = AnalysisMode::kStandardHough;
    found.lines = {{static_cast<float>(rho), static_cast<float>(theta)},
                   {static_cast<float>(rho + 1), static_cast<float>(theta)},
                   {-300, 1.2f}};
    const TrackedFrame out = tracker.Update(found, i * kFrameTime);
    ASSERT_EQ(out.tracks.size(), 2u) << i;
    EXPECT_EQ(out.tracks[0].id, 1) << i;
    EXPECT_GE(out.tracks[0].line[1], 0);
    EXPECT_LT(out.tracks[0].line[1], static_cast<float>(CV_PI));
    EXPECT_LT(std::fabs(std::fabs(out.tracks[0].line[0]) - 150.5), 1.5) << i;
    EXPECT_EQ(out.tracks[1].id, 2);
  }
}

TEST(Tracker, FollowsASegmentFoundEitherWayRound) {
  Tracker tracker;
  for (int i = 0; i < 20; ++i) {
    FrameAnalysis found;
    found.mode = AnalysisMode::kProbabilisticHough;
    const cv::Vec4i segment(100 + 2 * i, 100, 300 + 2 * i, 150);
    found.segments = {i % 2 ? cv::Vec4i(segment[2], segment[3], segment[0], segment[1]) : segment};
    const TrackedFrame out = tracker.Update(found, i * kFrameTime);
    ASSERT_EQ(out.tracks.size(), 1u);
    EXPECT_EQ(out.tracks[0].id, 1);
    EXPECT_LT(std::fabs(out.tracks[0].segment[0] - segment[0]), 1.5) << "first end first, " << i;
    EXPECT_LT(std::fabs(out.tracks[0].segment[3] - 150), 1.5) << i;
  }
}

TEST(Tracker, EndsEveryTrackWhenTheModeChanges) {
  Tracker tracker;
  tracker.Update(Quads({Rectangle({50, 50}, {80, 60}), Rectangle({250, 50}, {80, 60})}), 0);
  FrameAnalysis lines;
  lines.mode = AnalysisMode::kMultiScaleHough;
  lines.lines = {{100, 0.5f}};
  const TrackedFrame out = tracker.Update(lines, kFrameTime);
  EXPECT_EQ(out.mode, AnalysisMode::kMultiScaleHough);
  EXPECT_EQ(out.ended, (std::vector<std::int64_t>{1, 2}));
  ASSERT_EQ(out.tracks.size(), 1u);
  EXPECT_EQ(out.tracks[0].id, 3);
  const TrackedFrame finished = tracker.Finish();
  EXPECT_EQ(finished.ended, std::vector<std::int64_t>{3});
  EXPECT_EQ(tracker.Update(lines, 0).tracks.at(0).id, 4) << "ids go on; time starts anew";
}

}  // namespace
