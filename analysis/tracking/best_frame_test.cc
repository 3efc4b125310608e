#include "analysis/tracking/best_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis {
namespace {

// Offers frames (area, sharpness) in turn, keeping each that is accepted; the index of the one
// kept at the end.
int Kept(const std::vector<std::pair<double, double>>& frames) {
  BestFrame best;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!best.Offer(frames[i].first, frames[i].second)) continue;
    rectangulos::TrackCrop crop;
    crop.image = cv::Mat(1, 1, CV_8UC3);
    crop.frame = static_cast<std::int64_t>(i);
    crop.sharpness = frames[i].second;
    best.Keep(crop);
  }
  return best.crop().image.empty() ? -1 : static_cast<int>(best.crop().frame);
}

TEST(BestFrame, KeepsTheSharpestAmongTheLargest) {
  EXPECT_EQ(Kept({}), -1);
  EXPECT_EQ(Kept({{1000, 0.2}}), 0);
  // Among frames of about the same size, the sharpest.
  EXPECT_EQ(Kept({{1000, 0.2}, {1050, 0.5}, {990, 0.3}}), 1);
  // A far sharper frame of half the size is not among the largest.
  EXPECT_EQ(Kept({{1000, 0.2}, {500, 0.9}}), 0);
  // Once the object has grown, a sharp small frame from before gives way.
  EXPECT_EQ(Kept({{500, 0.9}, {1000, 0.1}, {980, 0.2}}), 2);
  // 80 % of the largest is among the largest.
  EXPECT_EQ(Kept({{1000, 0.2}, {800, 0.3}}), 1);
  EXPECT_EQ(Kept({{1000, 0.2}, {799, 0.3}}), 0);
}

}  // namespace
}  // namespace analysis
