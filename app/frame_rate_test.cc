#include "app/frame_rate.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Shows count frames interval apart after the last one shown (from a fixed start at first).
class Frames {
 public:
  void Show(int count, milliseconds interval) {
    for (int i = 0; i < count; ++i) {
      now_ += interval;
      meter.FrameShown(now_);
    }
  }
  FrameRateMeter meter;

 private:
  FrameRateMeter::TimePoint now_{std::chrono::seconds(1000)};
};

TEST(FrameRateMeter, HasNoRateBeforeTwoFrames) {
  Frames frames;
  EXPECT_FALSE(frames.meter.FramesPerSecond());
  frames.Show(1, milliseconds(40));
  EXPECT_FALSE(frames.meter.FramesPerSecond());
  frames.Show(1, milliseconds(40));
  ASSERT_TRUE(frames.meter.FramesPerSecond());
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 25);
}

TEST(FrameRateMeter, FollowsASourceThatSpeedsUpAndSlowsDown) {
  Frames frames;
  frames.Show(30, milliseconds(100));
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 10);
  frames.Show(5, milliseconds(50));
  const double changing = *frames.meter.FramesPerSecond();
  EXPECT_GT(changing, 10);
  EXPECT_LT(changing, 20);
  frames.Show(40, milliseconds(50));
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 20);
  frames.Show(30, milliseconds(250));
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 4);
}

TEST(FrameRateMeter, MeasuresASourceSlowerThanAFrameASecond) {
  Frames frames;
  frames.Show(4, milliseconds(2500));
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 0.4);
}

TEST(FrameRateMeter, HasNoRateForFramesShownAtOneInstant) {
  Frames frames;
  frames.Show(3, milliseconds(0));
  EXPECT_FALSE(frames.meter.FramesPerSecond());
}

TEST(FrameRateMeter, CountsEveryFrameAndAveragesTheRateOverAllOfThem) {
  Frames frames;
  EXPECT_EQ(frames.meter.FramesCounted(), 0u);
  EXPECT_FALSE(frames.meter.AverageFramesPerSecond());
  frames.Show(1, milliseconds(40));
  EXPECT_EQ(frames.meter.FramesCounted(), 1u);
  EXPECT_FALSE(frames.meter.AverageFramesPerSecond());
  // 2 s at 10 frames a second, then 1 s at 40: the last second's rate is 40, the average 60
  // intervals over 3 s.
  frames.Show(20, milliseconds(100));
  frames.Show(40, milliseconds(25));
  EXPECT_EQ(frames.meter.FramesCounted(), 61u);
  EXPECT_DOUBLE_EQ(*frames.meter.FramesPerSecond(), 40);
  EXPECT_DOUBLE_EQ(*frames.meter.AverageFramesPerSecond(), 60.0 / 3);
}

}  // namespace
