// The frames kept for stepping back: found by number, the oldest given up past the bound.
#include "app/player/recent_frames.h"

#include <gtest/gtest.h>

namespace {

cv::Mat Frame(cv::Size size, int level) { return cv::Mat(size, CV_8UC3, cv::Scalar::all(level)); }

TEST(RecentFrames, KeepsCopiesByNumberWithinTheBound) {
  RecentFrames recent;
  const cv::Size full_hd(1920, 1080);
  for (int n = 0; n < 12; ++n) {
    cv::Mat frame = Frame(full_hd, n);
    recent.Put(n, frame);
    frame.setTo(cv::Scalar::all(255));  // the caller's buffer is reused
    EXPECT_LE(recent.Bytes(), RecentFrames::kMaxBytes);
  }
  for (int n = 0; n < 4; ++n) EXPECT_EQ(recent.Find(n), nullptr) << n;
  for (int n = 4; n < 12; ++n) {
    ASSERT_NE(recent.Find(n), nullptr) << n;
    EXPECT_EQ(recent.Find(n)->frame.at<cv::Vec3b>(0, 0)[0], n);
  }
  recent.Put(7, Frame(full_hd, 70), 0.28);
  EXPECT_EQ(recent.Find(7)->time, 0.28);
  EXPECT_EQ(recent.Find(7)->frame.at<cv::Vec3b>(0, 0)[0], 70);
  EXPECT_NE(recent.Find(4), nullptr) << "a frame replaced takes no more room";
  recent.Put(99, Frame(cv::Size(7680, 4320), 1));
  EXPECT_NE(recent.Find(99), nullptr) << "a frame over the bound is kept alone";
  EXPECT_EQ(recent.Find(11), nullptr);
  recent.Clear();
  EXPECT_EQ(recent.Find(99), nullptr);
  EXPECT_EQ(recent.Bytes(), 0u);
}

}  // namespace
