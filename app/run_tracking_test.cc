#include "app/run_tracking.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackState;

namespace {

// A frame's analysis that found one 80 x 60 rectangle at x (contours mode), or one line
// (standard Hough mode).
FrameAnalysis Found(int x, AnalysisMode mode = AnalysisMode::kContours) {
  FrameAnalysis found;
  found.mode = mode;
  if (mode == AnalysisMode::kContours) {
    found.quads = {{x, 40}, {x + 80, 40}, {x + 80, 100}, {x, 100}};
  } else {
    found.lines = {{50, 1.0f}};
  }
  return found;
}

// Follows frames from to to (inclusive) of a rectangle still at x = 40, a frame a 25th of a
// second; without the image, as the tracker takes it.
void FollowFrames(RunTracking& tracking, long from, long to) {
  for (long n = from; n <= to; ++n) tracking.Follow(cv::Mat(), n, n / 25.0, Found(40), true);
}

std::vector<std::int64_t> Ids(const RunTracking& tracking) {
  std::vector<std::int64_t> ids;
  for (const Track& track : tracking.Tracked().tracks) ids.push_back(track.id);
  return ids;
}

TEST(RunTracking, FollowsConsecutiveFramesAsOneObjectThatBecomesStable) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 5);
  EXPECT_TRUE(tracking.On());
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{1});
  ASSERT_EQ(tracking.Stable().size(), 1u);
  EXPECT_EQ(tracking.Stable()[0].seen, 6);
}

TEST(RunTracking, StartsAgainAtAFrameOtherThanTheNextWithIdsCountingOn) {
  const struct Case {
    const char* name;
    long frame;
  } cases[] = {{"a seek forward", 40}, {"a step back", 4}, {"a seek back to the start", 0}};
  for (const Case& c : cases) {
    RunTracking tracking;
    FollowFrames(tracking, 0, 5);
    tracking.Follow(cv::Mat(), c.frame, c.frame / 25.0, Found(40), true);
    EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2}) << c.name << ": no id given twice";
    EXPECT_EQ(tracking.Tracked().tracks[0].seen, 1) << c.name << ": a new start";
    EXPECT_TRUE(tracking.Stable().empty()) << c.name;
    EXPECT_EQ(tracking.Tracked().tracks[0].state, TrackState::kNew) << c.name;
  }
}

TEST(RunTracking, StartsAgainWhenTheTimeGoesBack) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 5);
  tracking.Follow(cv::Mat(), 6, 0.01, Found(40), true);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2});
}

TEST(RunTracking, KeepsTheTracksOfAFrameShownAgainUnlessTheModeChanged) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 5);
  // Analysed again while paused, say with a filter that lets nothing through: the tracks stay.
  tracking.Follow(cv::Mat(), 5, 5 / 25.0, FrameAnalysis(), true);
  ASSERT_EQ(tracking.Stable().size(), 1u);
  EXPECT_EQ(tracking.Stable()[0].seen, 6) << "the frame is not taken twice";
  tracking.Follow(cv::Mat(), 5, 5 / 25.0, Found(0, AnalysisMode::kStandardHough), true);
  EXPECT_EQ(tracking.Tracked().mode, AnalysisMode::kStandardHough);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2}) << "a line now, the rectangle ended";
  EXPECT_EQ(tracking.Tracked().ended, std::vector<std::int64_t>{1});
  // And the next frame goes on from there.
  tracking.Follow(cv::Mat(), 6, 6 / 25.0, Found(0, AnalysisMode::kStandardHough), true);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2});
  EXPECT_EQ(tracking.Tracked().tracks[0].seen, 2);
}

TEST(RunTracking, ForgetsEverythingWhenOffAndStartsAnewWhenOnAgain) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 5);
  tracking.Follow(cv::Mat(), 6, 6 / 25.0, Found(40), false);
  EXPECT_FALSE(tracking.On());
  EXPECT_TRUE(tracking.Tracked().tracks.empty());
  EXPECT_TRUE(tracking.Stable().empty());
  FollowFrames(tracking, 7, 7);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2});
}

TEST(RunTracking, TakesAFrameWithoutATimeAsTheOneBeforeIt) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 2);
  tracking.Follow(cv::Mat(), 3, std::nan(""), Found(40), true);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{1});
  EXPECT_EQ(tracking.Tracked().tracks[0].seen, 4);
}

TEST(RunTracking, DrawsNothingForAFrameTheTrackerRefusesAndStartsAgainAfterIt) {
  RunTracking tracking;
  FollowFrames(tracking, 0, 2);
  const cv::Mat grey(120, 160, CV_8UC1, cv::Scalar(0));  // not 8-bit BGR
  tracking.Follow(grey, 3, 3 / 25.0, Found(40), true);
  EXPECT_TRUE(tracking.Tracked().tracks.empty());
  FollowFrames(tracking, 4, 4);
  EXPECT_EQ(Ids(tracking), std::vector<std::int64_t>{2});
}

}  // namespace
